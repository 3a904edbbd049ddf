/*
 * Classifies server reply lines by their first four characters and uses that to read a reply of
 * several lines through to its last one. ReadReplyRest pulls lines from the supplied source and
 * returns the final line. The other functions extract the numeric code and build the texts for
 * time limits and overlong lines.
 */
#include "ftpclient/net/reply_reader.h"

#include "platform/text.h"

#include <cstdint>

namespace ftpclient {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool OpensMultiLineReply(std::string_view line) {
    return line.size() >= 4 && IsDigit(line[0]) && IsDigit(line[1]) && IsDigit(line[2]) &&
           line[3] == '-';
}

// A reply opened by "230-" is ended by "230 " with the same three digits; "226 " inside it does
// not end it.
bool EndsMultiLineReply(std::string_view first, std::string_view line) {
    return first.size() >= 3 && line.size() >= 4 && line.substr(0, 3) == first.substr(0, 3) && line[3] == ' ';
}

}  // namespace

std::string ReplyLimitText(int milliseconds) {
    // 30000 gives "30 s", while 1500 is no whole number of seconds and gives "1500 ms".
    if (milliseconds % 1000 == 0) return std::to_string(milliseconds / 1000) + " s";
    return std::to_string(milliseconds) + " ms";
}

std::string OverlongReplyText(std::string_view line, std::size_t limit) {
    constexpr std::size_t shownCharacters = 64;
    // The excerpt is cut at a character offset, not at a fixed byte count, so a multi-byte
    // character is not split.
    return "Reply line longer than " + std::to_string(limit) + " bytes, connection closed: " +
           std::string(line.substr(0, platform::CharacterOffset(line, shownCharacters))) + "...";
}

int ReplyCodeOf(std::string_view line) {
    std::int64_t value = 0;
    std::size_t digits = 0;
    // Ten digits at most are read, so the 64-bit value cannot overflow. "230-Hello" gives 230;
    // "99999" is above 32767 and gives 0, as does a line without leading digits.
    while (digits < line.size() && digits < 10 && IsDigit(line[digits])) {
        value = value * 10 + (line[digits] - '0');
        ++digits;
    }
    if (digits == 0 || value > 32767) return 0;
    return static_cast<int>(value);
}

bool IsContinuationLine(std::string_view line) {
    return (!line.empty() && line[0] == ' ') || (line.size() >= 4 && line[3] == '-');
}

namespace {

bool Continues(std::string_view line, bool blankContinues) {
    if (line.size() >= 4 && line[3] == '-') return true;
    return blankContinues && !line.empty() && line[0] == ' ';
}

bool GoesOn(std::string_view first, std::string_view latest, bool blankContinues) {
    // An empty line or one without a line end means the source was aborted or the connection
    // closed, so waiting for more would be pointless.
    if (latest.empty() || latest.back() != '\n') return false;
    if (Continues(latest, blankContinues)) return true;
    // Inside a multi-line reply, plain text lines continue it too, until the closing line with the
    // opener's code arrives.
    return OpensMultiLineReply(first) && !EndsMultiLineReply(first, latest);
}

}  // namespace

std::string ReadReplyRest(const std::string& first, const ReplyLineSource& source) {
    auto blankContinues = [&] { return !source.blankContinues || source.blankContinues(); };
    if (!Continues(first, blankContinues())) return first;
    // The line that opened a multi-line reply; a greeting may be read from a blank start.
    std::string opener = OpensMultiLineReply(first) ? first : std::string();
    std::string latest;
    do {
        latest = source.readLine();
        if (source.onLine) source.onLine(latest);
        // If the first line was not an opener, the first later line that is one sets the code to
        // wait for.
        if (opener.empty() && OpensMultiLineReply(latest)) opener = latest;
    } while (GoesOn(opener, latest, blankContinues()));
    return latest;
}

}  // namespace ftpclient
