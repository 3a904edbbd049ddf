/*
 * Helpers that pick numbers out of reply texts by position and look up the size of a local file.
 */
#include "ftpclient/async/ftp_cli_types.h"

#include <sys/stat.h>

#include <string>

namespace ftpclient {

std::size_t SkipWhite(std::string_view text, std::size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) ++at;
    return at;
}

std::size_t ReadInteger(std::string_view text, std::size_t at, std::int64_t& value) {
    value = 0;
    at = SkipWhite(text, at);
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        // A digit that could overflow is passed over but not added, so the returned position is
        // still behind the whole number.
        if (value < (INT64_MAX - 9) / 10) value = value * 10 + (text[at] - '0');
        ++at;
    }
    if (negative) value = -value;
    return at;
}

std::int64_t FileSizeByName(const std::string& name) {
    struct stat info {};
    // Directories and other special files count as missing.
    if (name.empty() || stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return info.st_size;
}

}  // namespace ftpclient
