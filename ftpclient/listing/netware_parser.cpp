// 'd [RWCEAFMS] supervisor        512 Jan 01 12:00 SYSTEM': fields between blank runs; the
// name is all the text after the time or year.
#include "ftpclient/listing/line_parsers.h"
#include "ftpclient/listing/listing_dates.h"
#include "ftpclient/listing/listing_words.h"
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
    entry.Name = WordsFrom(original, 7, false);
    entry.DateText = UnixListDateText(field(5) + " " + field(6) + " " + field(7), context.now, context.format);
    return true;
}

}  // namespace ftpclient
