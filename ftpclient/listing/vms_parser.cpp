// 'README.TXT;3          12/24      10-JAN-2000 12:34:56  [GROUP,OWNER]  (RWED,RWED,RE,)'
// A name too long for its column stands alone on a line; the next line, after a blank, completes it.
#include "ftpclient/listing/line_parsers.h"
#include "ftpclient/listing/listing_dates.h"
#include "ftpclient/listing/listing_words.h"
#include "platform/text.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace ftpclient {

bool ParseVmsLine(std::string_view original, std::string& pendingLine, const ListingContext& context,
                  ListEntry& entry) {
    std::string line(original);
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\b' || c == '\t'; }, ' ');
    if (!pendingLine.empty()) line = std::exchange(pendingLine, {}) + " " + line;
    if (line.find(';') == std::string::npos) return false;

    if (ListingWord(line, 1).empty()) {  // a name alone: the rest follows on the next line
        pendingLine = line;
        return false;
    }
    entry.Name = platform::Trim(ListingWord(line, 0));
    entry.IsDir = entry.Name.find(".DIR") != std::string::npos;
    std::string blocks = ListingWord(line, 1);  // used/allocated
    entry.SizeText = blocks.substr(0, blocks.find('/'));

    std::string date = platform::Trim(ListingWord(line, 2));  // dd-MMM-yyyy
    auto day = IntegerOf(Columns(date, 1, 2));
    auto year = IntegerOf(Columns(date, 8, 4));
    std::optional<LocalDateTime> when = Today(context.now);
    if (day && year) {
        int month = MonthNumber(platform::Trim(Columns(date, 4, 3)));
        if (month == -1) return false;
        when = MakeDateTime(*year, month, *day);
        if (!when) return false;
    }
    entry.DateText = DateText(*when, context.format);
    entry.Link.clear();
    entry.Attributes = "----------";
    return true;
}

}  // namespace ftpclient
