// '-rw-r--r--   1 owner    group       1234 Jan 10 12:34 file name.txt'; without a group
// column, or with NetWare rights in the second word, everything moves one word left.
#include "ftpclient/listing/line_parsers.h"
#include "ftpclient/listing/listing_dates.h"
#include "ftpclient/listing/listing_words.h"
#include "platform/text.h"

namespace ftpclient {

namespace {

bool StartsWithDashOrDigit(std::string_view word) {
    return !word.empty() && (word[0] == '-' || IsDigit(word[0]));
}

}  // namespace

bool ParseUnixLine(std::string_view original, const ListingContext& context, ListEntry& entry) {
    if (original.size() <= 10) return true;
    std::string line(original);
    line[10] = ' ';  // an access-list mark right after the permissions
    entry.Attributes = ListingWord(line, 0);

    switch (line[0]) {
        case '-': case 'f': entry.IsDir = false; break;
        case 'd': case 'l': entry.IsDir = true; break;  // links count as folders
        default: return false;
    }

    bool netwareRights = ListingWord(line, 1).starts_with('[');
    if (!netwareRights && ListingWord(line, 5).empty()) return false;  // five words or fewer
    int firstDateWord = 5;
    if (netwareRights || !StartsWithDashOrDigit(platform::Trim(ListingWord(line, 4)))) firstDateWord = 4;
    entry.SizeText = ListingWord(line, firstDateWord - 1);
    std::string dateWords = WordsFrom(line, firstDateWord, true) + " " +
                            WordsFrom(line, firstDateWord + 1, true) + " " +
                            WordsFrom(line, firstDateWord + 2, true);
    entry.Name = TextAfterWord(line, ListingWord(line, firstDateWord + 2));
    entry.DateText = UnixListDateText(dateWords, context.now, context.format);
    return true;
}

}  // namespace ftpclient
