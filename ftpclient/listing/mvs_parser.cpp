// 'WYNS01 3390   2000/11/23  1   15  FB      80 27920  PS  USER.DATA'
#include "ftpclient/listing/line_parsers.h"
#include "ftpclient/listing/listing_dates.h"
#include "ftpclient/listing/listing_words.h"
#include "platform/text.h"

namespace ftpclient {

bool ParseMvsLine(std::string_view line, const ListingContext& context, ListEntry& entry) {
    // Tested before entry is touched. The later return for an impossible date comes when Name and
    // SizeText are already filled in.
    if (platform::StartsWithText(line, "volume") || platform::StartsWithText(line, "migrated"))
        return false;  // the heading, or a migrated data set
    entry.Name = ListingWord(line, 9);
    entry.SizeText = ListingWord(line, 1);

    std::string date = platform::Trim(ListingWord(line, 2));  // yyyy/mm/dd
    // Columns are fixed and the separators between them are not checked.
    auto year = IntegerOf(Columns(date, 1, 4));
    auto month = IntegerOf(Columns(date, 6, 2));
    auto day = IntegerOf(Columns(date, 9, 2));
    // A date word that is not numeric takes today's date, whereas a numeric but impossible one
    // such as 2000/13/01 rejects the line.
    auto when = year && month && day ? MakeDateTime(*year, *month, *day) : Today(context.now);
    if (!when) return false;
    entry.DateText = DateText(*when, context.format);
    entry.Link.clear();
    entry.Attributes = "----------";
    entry.IsDir = false;
    return true;
}

}  // namespace ftpclient
