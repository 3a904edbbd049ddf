// OS/2: '        1234      A          01-15-98   10:30  NAME.TXT'
#include "ftpclient/listing/line_parsers.h"
#include "ftpclient/listing/listing_words.h"
#include "platform/text.h"

#include <algorithm>

namespace ftpclient {

namespace {

// Digit runs joined by single `separator`s, `parts` of them: "01-15-98" or "10:30".
bool IsNumberGroup(std::string_view word, char separator, int parts) {
    for (int part = 0; part < parts; ++part) {
        std::size_t digits = std::find_if_not(word.begin(), word.end(), IsDigit) - word.begin();
        if (digits == 0) return false;
        word.remove_prefix(digits);
        if (part + 1 < parts) {
            if (!word.starts_with(separator)) return false;
            word.remove_prefix(1);
        }
    }
    return word.empty();
}

// The trimmed text after the time word that follows the date; empty when the line has none.
std::string NameAfterDateAndTime(std::string_view line) {
    std::string_view previous;
    for (std::size_t at = line.find_first_not_of(' '); at != std::string_view::npos;) {
        std::size_t end = std::min(line.find(' ', at), line.size());
        std::string_view word = line.substr(at, end - at);
        if (IsNumberGroup(previous, '-', 3) && IsNumberGroup(word, ':', 2))
            return platform::Trim(line.substr(end));
        previous = word;
        at = line.find_first_not_of(' ', end);
    }
    return {};
}

}  // namespace

bool ParseOs2Line(std::string_view original, ListEntry& entry) {
    std::string line = platform::Trim(original);
    entry.SizeText = ListingWord(line, 0);
    entry.DateText = ListingWord(line, 2) + " " + ListingWord(line, 3);
    entry.IsDir = platform::FindText(ListingWord(line, 1), "DIR") != std::string::npos;
    entry.Name = NameAfterDateAndTime(line);
    entry.Link.clear();
    entry.Attributes = entry.IsDir ? "d---------" : "----------";
    return true;
}

}  // namespace ftpclient
