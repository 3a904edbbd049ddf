/*
 * Turns a MimeMessage into the text that goes over the wire. BuildMimeMessage writes the header
 * lines first, then adds the text part alone or, with attachments, puts all parts between boundary
 * lines. Names and the subject stay literal or are encoded as IsLiteralHeaderText decides;
 * TextPart makes a similar choice between 7bit and base64 for the body. Bad header input raises,
 * so a caller gets a whole message or none. The address helpers also serve the SMTP commands,
 * which keeps envelope and headers in step.
 */
#include "runner/mail/mime_message.h"

#include "platform/exception.h"
#include "platform/text.h"
#include "platform/text_encoding.h"
#include "runner/script/script_file.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>

namespace runner {

namespace {

// Octets in one line, not counting its CR LF.
constexpr std::size_t kMaxLine = 998;
// An encoded word stays within 75 characters: "=?UTF-8?B?" + 60 + "?=".
constexpr std::size_t kWordBytes = 45;
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Printable ASCII and blanks only; a tab already counts as not plain.
bool IsPlainAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c < 32 || c > 126) return false;
    return true;
}

// Header text goes out as it is only when it is plain ASCII, fits `maxLength`, and holds no
// "=?" that a mail reader could decode as an encoded word and so show as another text.
bool IsLiteralHeaderText(std::string_view text, std::size_t maxLength) {
    return IsPlainAscii(text) && text.size() <= maxLength && text.find("=?") == std::string_view::npos;
}

// ISO-8859-1 is the fallback because it gives every single byte a meaning, so no text is left
// without a charset.
std::string CharsetOf(std::string_view text) { return platform::IsValidUtf8(text) ? "UTF-8" : "ISO-8859-1"; }

// Three bytes form a 24-bit number that is cut into four 6-bit indexes. Missing bytes count as
// zero and their digits become "=": "M" (0x4D) gives the indexes 19 and 16, so "TQ==".
std::string Base64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
    }
    return out;
}

// A header text must not end its line: the rest would become a header of its own.
void CheckHeaderText(std::string_view text, const std::string& what) {
    // The length 3 makes NUL one of the characters searched for.
    if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw platform::Exception("The " + what + " of the email holds a line break");
}

// Encoded words of at most kWordBytes bytes each; a UTF-8 character is never cut.
std::string EncodedWords(std::string_view text) {
    // Chosen once for the whole text, so all its words carry the same charset.
    const std::string charset = CharsetOf(text);
    const bool utf8 = charset == "UTF-8";
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        // In UTF-8 the end moves back while it stands on a continuation byte. With a two-byte
        // character at bytes 44 and 45, the first word takes bytes 0 to 43 and the next starts at
        // 44. A valid character has at most three such bytes, so the loop always advances.
        std::size_t end = std::min(text.size(), at + kWordBytes);
        while (utf8 && end < text.size() && (static_cast<unsigned char>(text[end]) >> 6) == 2) --end;
        // A reader drops the white space between two encoded words, so this fold does not show up
        // in the text.
        if (!out.empty()) out += "\r\n ";
        out += "=?" + charset + "?B?" + Base64(text.substr(at, end - at)) + "?=";
        at = end;
    }
    return out;
}

// The listed characters are those an RFC 5322 atom allows, plus the blank. A name such as "Smith,
// J." needs quotes, or its comma would separate two recipients.
bool NeedsQuoting(std::string_view phrase) {
    for (char c : phrase)
        if (!IsAsciiAlnum(c) && std::string_view(" !#$%&'*+-/=?^_`{|}~").find(c) == std::string_view::npos)
            return true;
    return false;
}

// Escapes just the quote and the backslash. Its callers pass text that IsLiteralHeaderText
// accepted, so no control character gets in.
std::string QuotedString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string DisplayName(std::string_view name) {
    // Encoding is decided before quoting, because an encoded word inside quotes would not be
    // decoded. A plain name above 200 characters is encoded too, since encoded words can be
    // folded.
    if (!IsLiteralHeaderText(name, 200)) return EncodedWords(name);
    return NeedsQuoting(name) ? QuotedString(name) : std::string(name);
}

std::string Mailbox(std::string_view entry) {
    CheckHeaderText(entry, "recipient");
    const std::string address = AddressOfEntry(entry);
    CheckMailAddress(address);
    const std::size_t open = entry.rfind('<');
    const std::string name = open == std::string_view::npos ? std::string() : platform::Trim(entry.substr(0, open));
    return name.empty() ? address : DisplayName(name) + " <" + address + ">";
}

// The field name is written with the first entry that has an address. If none has one, the result
// is empty and no bare "Cc:" line goes out. Later entries go on folded lines of their own, so a
// long list does not make one long line.
std::string AddressHeader(const std::string& field, const std::vector<std::string>& entries) {
    std::string line;
    for (const std::string& entry : entries) {
        if (AddressOfEntry(entry).empty()) continue;
        line += (line.empty() ? field + ": " : std::string(",\r\n ")) + Mailbox(entry);
    }
    return line.empty() ? line : line + "\r\n";
}

// Lines are joined again with CR LF before the encoding is chosen, so the base64 form carries the
// same line ends as the plain one. One control character other than tab, one byte above 126 or one
// line above 998 octets switches the whole body to base64.
std::string TextPart(std::string_view body) {
    bool plain = true;
    std::string text;
    for (const std::string& line : SplitLines(std::string(body))) {
        for (unsigned char c : line)
            if ((c < 32 && c != '\t') || c > 126) plain = false;
        if (line.size() > kMaxLine) plain = false;
        text.append(line).append("\r\n");
    }
    if (plain)
        return "Content-Type: text/plain; charset=us-ascii\r\nContent-Transfer-Encoding: 7bit\r\n\r\n" + text;
    return "Content-Type: text/plain; charset=" + CharsetOf(body) + "\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
           Base64Lines(text);
}

// Encodes a value for an RFC 2231 parameter: "é" in UTF-8 becomes "%C3%A9". The characters "%",
// "'" and "*" are encoded as well, because they have a meaning of their own in that syntax.
std::string PercentEncoded(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (IsAsciiAlnum(static_cast<char>(c)) || std::string_view("!#$&+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string AttachmentPart(const MimeAttachment& attachment) {
    CheckHeaderText(attachment.fileName, "attachment name");
    std::string type = "Content-Type: application/octet-stream";
    std::string disposition = "Content-Disposition: attachment;\r\n ";
    // A literal name is given twice, as `name` and as `filename`. Any other name goes out once as
    // `filename*`, with the charset first and an empty language between the two apostrophes.
    if (IsLiteralHeaderText(attachment.fileName, 255)) {
        type += "; name=" + QuotedString(attachment.fileName);
        disposition += "filename=" + QuotedString(attachment.fileName);
    } else {
        disposition += "filename*=" + CharsetOf(attachment.fileName) + "''" + PercentEncoded(attachment.fileName);
    }
    return type + "\r\n" + disposition + "\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
           Base64Lines(attachment.content);
}

std::string NewBoundary() {
    std::random_device random;
    std::string boundary = "=_halcrest_";
    // 24 hex digits give 96 random bits; with the prefix the boundary has 35 characters, below the
    // MIME limit of 70.
    for (int i = 0; i < 24; ++i) boundary += "0123456789abcdef"[random() & 15];
    return boundary;
}

}  // namespace

std::string AddressOfEntry(std::string_view entry) {
    const std::size_t open = entry.rfind('<');
    if (open == std::string_view::npos) return platform::Trim(entry);
    const std::size_t close = entry.find('>', open);
    return platform::Trim(entry.substr(open + 1, close == std::string_view::npos ? close : close - open - 1));
}

// An empty address passes, as there is no character to refuse; SendMail tests for a missing sender
// itself.
void CheckMailAddress(std::string_view address) {
    for (unsigned char c : address)
        if (c <= 32 || c >= 127 || std::string_view("<>,\"()[];\\").find(static_cast<char>(c)) != std::string_view::npos)
            throw platform::Exception("Invalid email address \"" + std::string(address) + "\"");
}

std::string Base64Lines(std::string_view bytes) {
    const std::string encoded = Base64(bytes);
    std::string out;
    // Each 76 characters gain 2, which is one per 38; the last 2 cover a shorter final line.
    out.reserve(encoded.size() + encoded.size() / 38 + 2);
    for (std::size_t at = 0; at < encoded.size(); at += 76) out.append(encoded, at, 76).append("\r\n");
    return out;
}

// `nameLength` counts the field name with its colon and blank, so name and value share the 998
// octets. Testing it first keeps the unsigned subtraction from wrapping round.
std::string EncodeHeaderText(std::string_view text, std::size_t nameLength) {
    if (nameLength <= kMaxLine && IsLiteralHeaderText(text, kMaxLine - nameLength)) return std::string(text);
    return EncodedWords(text);
}

std::string BuildMimeMessage(const MimeMessage& message) {
    CheckHeaderText(message.fromName, "sender name");
    CheckHeaderText(message.subject, "subject");
    CheckMailAddress(message.fromAddress);
    std::string header = "From: " +
                         (message.fromName.empty() ? message.fromAddress
                                                   : DisplayName(message.fromName) + " <" + message.fromAddress + ">") +
                         "\r\n";
    header += AddressHeader("To", message.to);
    header += AddressHeader("Cc", message.cc);
    // 9 is the length of "Subject: ", which leaves 989 characters for a literal subject.
    header += "Subject: " + EncodeHeaderText(message.subject, 9) + "\r\n";
    if (!message.date.empty()) header += "Date: " + message.date + "\r\n";
    header += "MIME-Version: 1.0\r\n";
    for (const std::string& line : message.extraHeaders) {
        CheckHeaderText(line, "header line");
        // A longer line is cut at 998 octets, not folded or refused.
        header += line.substr(0, kMaxLine) + "\r\n";
    }
    // The part begins with its own Content-Type lines and a blank line. Without attachments these
    // simply continue the message header and end it.
    const std::string text = TextPart(message.body);
    if (message.attachments.empty()) return header + text;

    std::vector<std::string> parts{text};
    for (const MimeAttachment& attachment : message.attachments) parts.push_back(AttachmentPart(attachment));
    std::string boundary;
    // Only the text part is searched: base64 data has no "_", so attachment contents cannot hold
    // the boundary.
    do boundary = NewBoundary();
    while (text.find(boundary) != std::string::npos);
    std::string out = header + "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n\r\n" +
                      "This is a multi-part message in MIME format.\r\n";
    // The CR LF before "--" belongs to the boundary line, so it adds nothing to the part it
    // follows.
    for (const std::string& part : parts) out += "\r\n--" + boundary + "\r\n" + part;
    return out + "\r\n--" + boundary + "--\r\n";
}

// Day and month names come from fixed English tables, as the mail date format demands, whatever
// the locale is.
std::string MailDateNow() {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // `tm_gmtoff` is in seconds east of UTC. The sign is taken off before the split, so -12600
    // becomes 210 minutes and prints as "-0330".
    long offset = local.tm_gmtoff / 60;
    char sign = offset < 0 ? '-' : '+';
    if (offset < 0) offset = -offset;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %d %s %d %02d:%02d:%02d %c%02ld%02ld", days[local.tm_wday], local.tm_mday,
                  months[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec, sign,
                  offset / 60, offset % 60);
    return text;
}

}  // namespace runner
