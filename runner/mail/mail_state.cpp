/*
 * Builds and splits the recipient texts and reads the SMTP port. AddMailEntry refuses a "|" in
 * names and addresses, so MailEntries never cuts an appended entry in two.
 */
#include "runner/mail/mail_state.h"

#include "platform/exception.h"
#include "platform/text.h"
#include "runner/mail/mime_message.h"

#include <charconv>

namespace runner {

void MailState::Clear() {
    MailToList.clear();
    MailCcList.clear();
    MailBccList.clear();
    Attachments.clear();
}

void AddMailEntry(std::string& list, const std::string& address, const std::string& name) {
    CheckMailAddress(address);
    // CheckMailAddress lets "|" through, so it is refused here.
    if (address.find('|') != std::string::npos)
        throw platform::Exception("Invalid email address \"" + address + "\"");
    // The length 6 keeps the NUL in the set; without it the view would end after CR LF.
    if (name.find_first_of(std::string_view("\r\n\0|<>", 6)) != std::string::npos)
        throw platform::Exception("The name \"" + name + "\" cannot stand in an email header");
    if (!list.empty()) list += '|';
    list += name + " <" + address + ">";
}

std::vector<std::string> MailEntries(std::string_view list) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = list.find('|', start);
        // A "|" at the end leaves an empty last entry: "a|" gives "a" and "".
        entries.push_back(platform::Trim(list.substr(start, bar == std::string_view::npos ? bar : bar - start)));
        if (bar == std::string_view::npos) return entries;
        start = bar + 1;
    }
}

int SmtpPortOf(std::string_view text) {
    constexpr int kDefaultPort = 25;
    const std::string trimmed = platform::Trim(text);
    int port = 0;
    auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), port);
    // The number has to use up the whole trimmed text: "587x" stops early and "70000" is out of
    // range, so both give 25.
    if (error != std::errc() || end != trimmed.data() + trimmed.size() || port < 1 || port > 65535)
        return kDefaultPort;
    return port;
}

}  // namespace runner
