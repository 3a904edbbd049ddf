/*
 * Cuts listing text into lines in two ways: ReceivedLines splits the received bytes at LF, and
 * ReloadedLines splits saved lines the way reading them back from the file would.
 */
#include "ftpclient/listing/listing_lines.h"

namespace ftpclient {

std::vector<std::string> ReceivedLines(std::string_view data, bool dataEnded) {
    std::vector<std::string> lines;
    while (!data.empty()) {
        std::size_t lineFeed = data.find('\n');
        if (lineFeed == std::string_view::npos) {
            if (dataEnded) lines.emplace_back(data);
            break;
        }
        std::string_view line = data.substr(0, lineFeed + 1);
        data.remove_prefix(lineFeed + 1);
        // "ab\r\n" and "ab\n" both become "ab", but a bare "\r\n" keeps both its characters.
        if (line.size() > 2) line.remove_suffix(line[line.size() - 2] == '\r' ? 2 : 1);
        lines.emplace_back(line);
    }
    return lines;
}

std::vector<std::string> ReloadedLines(const std::vector<std::string>& rawListing) {
    std::vector<std::string> lines;
    lines.reserve(rawListing.size());
    for (const std::string& raw : rawListing) {
        // The file holds the raw line and CR LF; line ends inside the raw line split it too.
        std::string text = raw + "\r\n";
        for (std::size_t at = 0; at < text.size();) {
            // Always finds something, because text ends in CR LF. Raw "a\rb" gives "a" and "b"; an
            // empty raw line gives one empty line.
            std::size_t end = text.find_first_of("\r\n", at);
            lines.push_back(text.substr(at, end - at));
            at = end;
            if (text[at] == '\r') ++at;
            if (at < text.size() && text[at] == '\n') ++at;
        }
    }
    return lines;
}

}  // namespace ftpclient
