// '01-28-98  02:42PM       <DIR>          projects' and
// '01-28-98  02:42PM                 1234 file.txt': date, time, size or <DIR>, then the name,
// whatever the clock or year format. Some servers write AM or PM as a word of its own
// ('03:09 PM'); it still belongs to the time. IIS starts the name in column 40, so when the
// blanks after the size reach that column, blanks from there on belong to the name; a mark
// written apart moves that column right by the blanks before it. Some servers group the
// size's digits: '1,234,567'.
#include "ftpclient/listing/line_parsers.h"
#include "ftpclient/listing/listing_dates.h"
#include "ftpclient/listing/listing_words.h"
#include "platform/text.h"

namespace ftpclient {

namespace {

constexpr std::size_t kNameColumnIndex = 39;

struct DosColumns {
    std::string_view clockMark;  // AM or PM written apart from the time; empty otherwise
    std::string_view size;
    std::size_t nameStart;  // npos when the line has no blank
};

bool IsClockMark(std::string_view time, std::string_view word) {
    return !time.empty() && IsDigit(time.back()) && (platform::SameText(word, "AM") || platform::SameText(word, "PM"));
}

DosColumns FindColumns(std::string_view line) {
    std::size_t at = 0;
    NextWord(line, at);  // date
    const std::string_view time = NextWord(line, at);
    const std::size_t afterTime = at;
    std::string_view clockMark = NextWord(line, at);
    std::size_t nameColumn = kNameColumnIndex;
    if (IsClockMark(time, clockMark)) {
        nameColumn += static_cast<std::size_t>(clockMark.data() - line.data()) - afterTime;
    } else {
        clockMark = {};
        at = afterTime;
    }
    std::string_view size = NextWord(line, at);
    std::size_t name = line.find_first_not_of(' ', at);
    if (name != std::string_view::npos)
        return {clockMark, platform::TrimView(size), at < nameColumn && name > nameColumn ? nameColumn : name};
    // Nothing after the size: the last word is the name, the word before it the size.
    std::size_t lastBlank = line.rfind(' ');
    if (lastBlank == std::string_view::npos) return {clockMark, {}, lastBlank};
    std::string_view front = platform::TrimView(line.substr(0, lastBlank));
    return {clockMark, front.substr(LastIndexOf(" ", front)), lastBlank + 1};
}

}  // namespace

bool ParseNtDosLine(std::string_view line, const ListingContext& context, ListEntry& entry) {
    const DosColumns found = FindColumns(line);
    std::string dateAndTime = WordsFrom(line, 0, true) + " " + WordsFrom(line, 1, true);
    if (!found.clockMark.empty()) dateAndTime += " " + std::string(found.clockMark);
    entry.DateText = DateTimeText(DosDateTimeToDateTime(dateAndTime, context.now), context.format);
    entry.IsDir = platform::FindText(line, "<dir>") != std::string_view::npos;

    if (found.nameStart != std::string_view::npos) {
        entry.Name = std::string(line.substr(found.nameStart));
        entry.SizeText = std::to_string(GroupedInt64Of(found.size).value_or(0));
    }
    return !platform::Trim(entry.Name).empty();
}

}  // namespace ftpclient
