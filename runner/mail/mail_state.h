#pragma once
// The mail a script collects until "SENDEMAIL" succeeds: three recipient texts whose entries
// ("name <address>") are joined with "|", and the paths of the files to attach.
#include <string>
#include <string_view>
#include <vector>

namespace runner {

class MailState {
public:
    std::string MailToList;
    std::string MailCcList;
    std::string MailBccList;
    std::vector<std::string> Attachments;

    void Clear();
};

// Appends name + " <" + address + ">" to a recipient text; throws platform::Exception for an
// address or name that would break the entry or a mail header.
void AddMailEntry(std::string& list, const std::string& address, const std::string& name);
// The text cut at every "|", each part trimmed; an empty text gives one empty entry.
[[nodiscard]] std::vector<std::string> MailEntries(std::string_view list);
// The SMTP port a script gives: 25 when the text is empty, not a number or no port at all.
[[nodiscard]] int SmtpPortOf(std::string_view text);

}  // namespace runner
