// '-rw-r--r--   1 owner    group       1234 Jan 10 12:34 file name.txt'; without a group
// column, or with NetWare rights in the second word, everything moves one word left. A line
// whose words there form no date (an ISO date, a blank in the owner or group) is read around
// the date it holds: the size stands right before it and the name follows it.
#include "ftpclient/listing/line_parsers.h"
#include "ftpclient/listing/listing_dates.h"
#include "ftpclient/listing/listing_words.h"
#include "platform/text.h"

namespace ftpclient {

namespace {

// Permissions, link count and owner come before the size.
constexpr int kFirstSizeWord = 3;

bool StartsWithDashOrDigit(std::string_view word) {
    return !word.empty() && (word[0] == '-' || IsDigit(word[0]));
}

// The first date after a size word: "Mon d hh:mm", "Mon d yyyy", "yyyy-mm-dd" or "yyyy-mm-dd hh:mm".
bool ReadAroundTheDate(std::string_view line, const ListingContext& context, ListEntry& entry) {
    std::size_t at = 0;
    std::string_view before;
    for (int word = 0; word <= kFirstSizeWord; ++word) before = NextWord(line, at);
    for (std::string_view word = NextWord(line, at); !word.empty(); before = word, word = NextWord(line, at)) {
        if (!IsNumber(before)) continue;
        std::size_t end = at;
        std::string_view second = NextWord(line, end);
        if (IsIsoDate(word)) {
            bool timed = IsClockTime(second);
            entry.DateText = DateTimeText(IsoListDateToDateTime(word, timed ? second : "").value_or(context.now),
                                          context.format);
            if (!timed) end = at;
        } else {
            std::string date = std::string(word) + " " + std::string(second) + " " + std::string(NextWord(line, end));
            if (MonthNumber(word) == -1 || !ReadsAsUnixDate(date)) continue;
            entry.DateText = UnixListDateText(date, context.now, context.format);
        }
        entry.SizeText = std::string(before);
        entry.Name = platform::Trim(line.substr(end));
        return true;
    }
    return false;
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
    std::string dateWords = WordsFrom(line, firstDateWord, true) + " " +
                            WordsFrom(line, firstDateWord + 1, true) + " " +
                            WordsFrom(line, firstDateWord + 2, true);
    if (!ReadsAsUnixDate(dateWords) && ReadAroundTheDate(line, context, entry)) return true;

    entry.SizeText = ListingWord(line, firstDateWord - 1);
    entry.Name = TextAfterWord(line, ListingWord(line, firstDateWord + 2));
    entry.DateText = UnixListDateText(dateWords, context.now, context.format);
    return true;
}

}  // namespace ftpclient
