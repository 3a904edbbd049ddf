// 'PROFILE  EXEC  V  80  12  1  1999-01-10 12:34:56 DISK'
#include "ftpclient/listing/line_parsers.h"
#include "ftpclient/listing/listing_words.h"

namespace ftpclient {

bool ParseVmLine(std::string_view line, ListEntry& entry) {
    entry.Name = ListingWord(line, 0) + "." + ListingWord(line, 1);
    entry.SizeText = ListingWord(line, 3);
    entry.DateText = ListingWord(line, 6) + " " + ListingWord(line, 7);
    entry.IsDir = false;
    return true;
}

}  // namespace ftpclient
