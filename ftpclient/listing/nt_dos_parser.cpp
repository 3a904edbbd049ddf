// '01-28-98  02:42PM       <DIR>          projects' and
// '01-28-98  02:42PM                 1234 file.txt': the name starts in column 40.
#include "ftpclient/listing/line_parsers.h"
#include "ftpclient/listing/listing_dates.h"
#include "ftpclient/listing/listing_words.h"
#include "platform/text.h"

namespace ftpclient {

namespace {

constexpr std::size_t kNameSeparatorColumn = 39;

// 1-based position of the blank before the name, 0 when the line has no blank.
std::size_t NameSeparator(std::string_view line) {
    for (std::size_t position = kNameSeparatorColumn; position < line.size(); ++position)
        if (line[position - 1] == ' ') return position;
    return LastIndexOf(" ", line);
}

}  // namespace

bool ParseNtDosLine(std::string_view line, const ListingContext& context, ListEntry& entry) {
    std::string dateAndTime = WordsFrom(line, 0, true) + " " + WordsFrom(line, 1, true);
    entry.DateText = DateTimeText(DosDateTimeToDateTime(dateAndTime, context.now), context.format);
    entry.IsDir = platform::FindText(line, "<dir>") != std::string_view::npos;

    if (std::size_t separator = NameSeparator(line); separator > 0) {
        entry.Name = std::string(line.substr(separator));
        std::string front = platform::Trim(line.substr(0, separator - 1));
        std::size_t lastBlank = LastIndexOf(" ", front);
        entry.SizeText = std::to_string(Int64Of(std::string_view(front).substr(lastBlank)).value_or(0));
    }
    return !platform::Trim(entry.Name).empty();
}

}  // namespace ftpclient
