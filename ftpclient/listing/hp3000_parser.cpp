// HP3000: "F" in column 16 marks a file; the name starts in column 62.
#include "ftpclient/listing/line_parsers.h"
#include "ftpclient/listing/listing_dates.h"
#include "ftpclient/listing/listing_words.h"
#include "platform/text.h"

namespace ftpclient {

namespace {
// Columns count from 1, so each use subtracts 1: the mark is at index 15 and the name starts at
// index 61.
constexpr std::size_t kFileMarkColumn = 16;
constexpr std::size_t kNameColumn = 62;
}  // namespace

bool ParseHp3000Line(std::string_view line, const ListingContext& context, ListEntry& entry) {
    for (std::string_view heading : {"-LOGICAL RECORD-", "LIMIT R/B", "PATH= "})
        if (line.find(heading) != std::string_view::npos) return false;
    // A line too short to reach the mark counts as a directory, not as a non-entry.
    entry.IsDir = line.size() < kFileMarkColumn || line[kFileMarkColumn - 1] != 'F';
    entry.Name = line.size() >= kNameColumn ? std::string(line.substr(kNameColumn - 1)) : std::string();
    if (!entry.IsDir) {
        std::string words(line);
        // A blank first column would vanish in the trim and shift the later words down by one, so
        // word 3 would be the wrong field.
        if (words.starts_with("   ")) words.replace(1, 2, "xx");  // keeps the word count
        entry.SizeText = ListingWord(platform::Trim(words), 3);
        entry.DateText = DateText(Today(context.now), context.format);
    }
    entry.Link.clear();
    entry.Attributes = "----------";
    return true;
}

}  // namespace ftpclient
