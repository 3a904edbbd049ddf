// 'd [RWCEAFMS] supervisor        512 Jan 01 12:00 SYSTEM': fields between single blanks,
// so a name with blanks keeps only its first word.
#include "ftpclient/listing/line_parsers.h"
#include "ftpclient/listing/listing_dates.h"
#include "platform/fields.h"
#include "platform/text.h"

namespace ftpclient {

bool ParseNetwareLine(std::string_view original, const ListingContext& context, ListEntry& entry) {
    if (original.size() <= 20) return true;
    std::string line = platform::ReplaceAll(platform::ReplaceAll(original, "  ", " "), " ", "|");
    auto field = [&line](int n) { return platform::Trim(platform::GetField(n, line, '|')); };

    switch (line[0]) {
        case '-': entry.IsDir = false; break;
        case 'd': entry.IsDir = true; break;
        default: return false;
    }
    entry.Attributes = field(2);
    entry.SizeText = field(4);
    std::string dateWords = field(5) + " " + field(6) + " " + field(7);
    entry.Name = field(8);
    entry.DateText = DateTimeText(UnixListDateToDateTime(dateWords, context.now).value_or(context.now),
                                  context.format);
    return true;
}

}  // namespace ftpclient
