#include "ftpclient/listing/wildcard.h"

#include "platform/text.h"

#include <string>

namespace ftpclient {

namespace {

// The length of the character at text[i]; ASCII, the common case, without a call.
std::size_t LengthAt(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]) < 0x80 ? 1 : platform::CharacterLength(text, i);
}

// The length of the character at name[n] when pattern[p] is the same character, else 0. Whole
// characters are compared, so a byte inside a UTF-8 letter never meets one of another letter.
std::size_t SameCharacter(std::string_view name, std::size_t n, std::string_view pattern, std::size_t p) {
    if (name[n] != pattern[p]) return 0;
    const std::size_t length = LengthAt(name, n);
    if (length == 1) return LengthAt(pattern, p) == 1 ? 1 : 0;
    return LengthAt(pattern, p) == length && name.compare(n, length, pattern, p, length) == 0 ? length : 0;
}

// Standard glob matching over characters, backtracking only to the last star.
bool GlobMatch(std::string_view name, std::string_view pattern) {
    std::size_t n = 0, p = 0;
    std::size_t lastStar = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        std::size_t length = 0;
        if (p < pattern.size() && pattern[p] == '*') {
            lastStar = p++;
            resumeAt = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            n += LengthAt(name, n);
            ++p;
        } else if (p < pattern.size() && (length = SameCharacter(name, n, pattern, p)) != 0) {
            n += length;
            p += length;
        } else if (lastStar != std::string_view::npos) {
            p = lastStar + 1;
            resumeAt += LengthAt(name, resumeAt);
            n = resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
    // Two or more closing stars need at least one character left for them.
    std::size_t kept = pattern.find_last_not_of('*') + 1;  // npos + 1 == 0
    if (pattern.size() - kept < 2) return GlobMatch(name, pattern);
    return GlobMatch(name, std::string(pattern.substr(0, kept)) + "?*");
}

}  // namespace ftpclient
