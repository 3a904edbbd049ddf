// OS/2: '        1234      A          01-15-98   10:30  NAME.TXT'
#include "ftpclient/listing/line_parsers.h"
#include "ftpclient/listing/listing_words.h"
#include "platform/text.h"

namespace ftpclient {

bool ParseOs2Line(std::string_view original, ListEntry& entry) {
    std::string line = platform::Trim(original);
    entry.SizeText = ListingWord(line, 0);
    entry.DateText = ListingWord(line, 2) + " " + ListingWord(line, 3);
    entry.IsDir = platform::FindText(ListingWord(line, 1), "DIR") != std::string::npos;
    entry.Name = platform::Trim(TextAfterWord(line, ListingWord(line, 4)));
    entry.Link.clear();
    entry.Attributes = entry.IsDir ? "d---------" : "----------";
    return true;
}

}  // namespace ftpclient
