#include "ftpclient/listing/wildcard.h"

#include <string>

namespace ftpclient {

namespace {

// Standard glob matching, backtracking only to the last star.
bool GlobMatch(std::string_view name, std::string_view pattern) {
    std::size_t n = 0, p = 0;
    std::size_t lastStar = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            lastStar = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (lastStar != std::string_view::npos) {
            p = lastStar + 1;
            n = ++resumeAt;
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
