#pragma once
// An e-mail as it goes over SMTP: header lines, a text part and base64 attachments in a
// multipart/mixed body, CR LF line ends and no line above 998 octets. Header texts with
// non-ASCII bytes, or with a "=?" that a reader would decode, become RFC 2047 encoded words
// (attachment names RFC 2231 parameters), so each is shown as itself; a CR, LF or NUL in a
// header text is refused, so a script value can never start a header line of its own.
#include <string>
#include <string_view>
#include <vector>

namespace runner {

struct MimeAttachment {
    std::string fileName;  // the name the recipient sees, without folders
    std::string content;   // the file's bytes
};

struct MimeMessage {
    std::string fromName;
    std::string fromAddress;
    std::vector<std::string> to;  // each "name <address>" or a bare address
    std::vector<std::string> cc;
    std::string subject;
    std::string body;  // its lines end with CR LF, CR or LF
    std::vector<MimeAttachment> attachments;
    std::vector<std::string> extraHeaders;  // whole "Name: value" lines
    std::string date;                        // an RFC 5322 date; empty: none
};

// The address between "<" and ">" of an entry, or the whole trimmed entry when it has none.
[[nodiscard]] std::string AddressOfEntry(std::string_view entry);
// Throws platform::Exception unless the address is plain ASCII without blanks, controls,
// "<", ">", "," or quotes: it goes into SMTP commands and address headers as it is.
void CheckMailAddress(std::string_view address);

// Base64 in lines of 76 characters, each ended by CR LF.
[[nodiscard]] std::string Base64Lines(std::string_view bytes);
// The text as one header value: unchanged when plain ASCII, else RFC 2047 encoded words
// (UTF-8 when the text is valid UTF-8, ISO-8859-1 otherwise) folded onto continuation lines.
[[nodiscard]] std::string EncodeHeaderText(std::string_view text, std::size_t nameLength);
// The whole message: header, blank line, body; every line ends with CR LF.
[[nodiscard]] std::string BuildMimeMessage(const MimeMessage& message);
// The current time as an RFC 5322 date.
[[nodiscard]] std::string MailDateNow();

}  // namespace runner
