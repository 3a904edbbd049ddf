// '01-28-98  02:42PM       <DIR>          projects' and
// '01-28-98  02:42PM                 1234 file.txt': date, time, size or <DIR>, then the name,
// whatever the clock or year format. IIS starts the name in column 40, so when the blanks after
// the size reach that column, blanks from there on belong to the name.
#include "ftpclient/listing/line_parsers.h"
#include "ftpclient/listing/listing_dates.h"
#include "ftpclient/listing/listing_words.h"
#include "platform/text.h"

namespace ftpclient {

namespace {

constexpr std::size_t kNameColumnIndex = 39;

// Index of the name's first character; npos when the line has no blank.
std::size_t NameStart(std::string_view line) {
    std::size_t at = 0;
    for (int word = 0; word < 3; ++word) NextWord(line, at);  // date, time, size or <DIR>
    std::size_t name = line.find_first_not_of(' ', at);
    if (name == std::string_view::npos) {  // nothing after them: the last word is the name
        std::size_t lastBlank = line.rfind(' ');
        return lastBlank == std::string_view::npos ? lastBlank : lastBlank + 1;
    }
    return at < kNameColumnIndex && name > kNameColumnIndex ? kNameColumnIndex : name;
}

}  // namespace

bool ParseNtDosLine(std::string_view line, const ListingContext& context, ListEntry& entry) {
    std::string dateAndTime = WordsFrom(line, 0, true) + " " + WordsFrom(line, 1, true);
    entry.DateText = DateTimeText(DosDateTimeToDateTime(dateAndTime, context.now), context.format);
    entry.IsDir = platform::FindText(line, "<dir>") != std::string_view::npos;

    if (std::size_t start = NameStart(line); start != std::string_view::npos) {
        entry.Name = std::string(line.substr(start));
        std::string front = platform::Trim(line.substr(0, start));
        std::size_t lastBlank = LastIndexOf(" ", front);
        entry.SizeText = std::to_string(Int64Of(std::string_view(front).substr(lastBlank)).value_or(0));
    }
    return !platform::Trim(entry.Name).empty();
}

}  // namespace ftpclient
