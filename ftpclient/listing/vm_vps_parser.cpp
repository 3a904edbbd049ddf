// VM/VPS: the name is the second word behind a dot; summary lines are skipped.
#include "ftpclient/listing/line_parsers.h"
#include "ftpclient/listing/listing_words.h"

namespace ftpclient {

bool ParseVmVpsLine(std::string_view line, ListEntry& entry) {
    for (std::string_view summary : {"=", "totals:", " rf trks", "track limit"})
        if (line.find(summary) != std::string_view::npos) return false;
    entry.Name = "." + ListingWord(line, 1);
    entry.SizeText = ListingWord(line, 2);
    entry.DateText = ListingWord(line, 7) + " " + ListingWord(line, 6);
    entry.IsDir = false;
    return true;
}

}  // namespace ftpclient
