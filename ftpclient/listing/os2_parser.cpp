// OS/2: '        1234      A          01-15-98   10:30  NAME.TXT', and with more attribute words
// '587823    RSA    DIR   01-08-97   13:58  OS2KRNL'.
#include "ftpclient/listing/line_parsers.h"
#include "ftpclient/listing/listing_words.h"
#include "platform/text.h"

#include <algorithm>
#include <optional>

namespace ftpclient {

namespace {

// A line cut around its date and the time that follows it.
struct DateAndTime {
    std::string_view attributes;  // the words between the size and the date
    std::string_view date, time;
    std::string_view afterTime;
};

// Looks for the first date directly followed by a time, so the number of attribute words in front
// does not matter. The views returned point into line, which must outlive them.
std::optional<DateAndTime> FindDateAndTime(std::string_view line) {
    std::size_t at = 0;
    std::string_view size = NextWord(line, at), previous = size;
    for (std::string_view word = NextWord(line, at); !word.empty(); previous = word, word = NextWord(line, at)) {
        if (IsNumberGroup(previous, '-', 3) && IsNumberGroup(word, ':', 2)) {
            std::size_t attributesStart = size.data() + size.size() - line.data();
            std::size_t dateStart = previous.data() - line.data();
            // If the first word is itself the date, attributesStart lies behind dateStart; the min
            // then makes the length 0 instead of letting the unsigned subtraction wrap.
            return DateAndTime{line.substr(attributesStart, dateStart - std::min(attributesStart, dateStart)),
                               previous, word, line.substr(at)};
        }
    }
    return std::nullopt;
}

bool SaysDir(std::string_view words) { return platform::FindText(words, "DIR") != std::string_view::npos; }

}  // namespace

bool ParseOs2Line(std::string_view original, ListEntry& entry) {
    std::string line = platform::Trim(original);
    entry.SizeText = ListingWord(line, 0);
    std::optional<DateAndTime> found = FindDateAndTime(line);
    // Without a date and time pair, fixed word positions supply the date text and the folder mark,
    // and the name stays empty. The date is copied as written, not converted.
    entry.DateText = found ? std::string(found->date) + " " + std::string(found->time)
                           : ListingWord(line, 2) + " " + ListingWord(line, 3);
    // Only the words before the date are searched, so a file whose name contains DIR does not
    // become a folder.
    entry.IsDir = found ? SaysDir(found->attributes) : SaysDir(ListingWord(line, 1));
    entry.Name = found ? platform::Trim(found->afterTime) : std::string();
    entry.Link.clear();
    entry.Attributes = entry.IsDir ? "d---------" : "----------";
    return true;
}

}  // namespace ftpclient
