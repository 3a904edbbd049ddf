/*
 * Rewrites a line in place, replacing date calls and current-date tags by text. Both expansions
 * search for an opening name, take what lies before the closing character as argument or format,
 * put the result in place of the whole and search again. Each replacement is charged to the
 * caller's budget, which ends a runaway expansion by raising ScriptError.
 */
#include "runner/script/date_functions.h"

#include "platform/text.h"
#include "runner/script/arguments.h"
#include "runner/script/conversions.h"
#include "runner/script/date_text.h"
#include "runner/script/julian_dates.h"

namespace runner {

namespace {

struct DateFunction {
    std::string_view name;
    std::string (*result)(const std::string& argument, int currentYear);
};

// The order matters for nested calls, as one name is expanded throughout the line before the next
// is tried. "MONTH(JULIANTODATE(n))" works because the inner call is already a date when "MONTH("
// is reached; the other way round, "DATETOJULIAN(" would take "JULIANTODATE(n" as its date and
// raise ConversionError.
const DateFunction kDateFunctions[] = {
    {"DATETOJULIAN(", [](const std::string& a, int y) { return std::to_string(DateToJulian(StrToDate(a, y))); }},
    {"JULIANTODATE(", [](const std::string& a, int) { return DateToStr(JulianToDate(StrToInt(a))); }},
    {"MONTH(", [](const std::string& a, int y) { return std::to_string(StrToDate(a, y).month); }},
    {"DAY(", [](const std::string& a, int y) { return std::to_string(StrToDate(a, y).day); }},
    {"YEAR(", [](const std::string& a, int y) { return std::to_string(StrToDate(a, y).year); }},
    {"DAYOFWEEK(", [](const std::string& a, int y) { return std::to_string(SafeDayOfWeek(StrToDate(a, y))); }},
};

std::string Underscored(std::string text) {
    for (char& c : text)
        if (c == '.' || c == '/' || c == '\\' || c == ':') c = '_';
    return text;
}

// The formatter takes "n" for minutes, so "hh:mm" has to become "hh:nn".
std::string MinutesFormat(std::string format) {
    for (char& c : format)
        if (c == 'm' || c == 'M') c = 'n';
    return format;
}

void ExpandTags(MarkedLine& line, std::string_view tag, std::string (*adjust)(std::string),
                std::string_view fallback, const platform::LocalDateTime& now, ExpansionBudget& budget) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t start = line.FindText(tag, from);
        if (start == MarkedLine::npos) return;
        const std::size_t close = line.Find("]", start + tag.size());
        if (close == MarkedLine::npos) return;
        // For "[DATE:yy]" at offset 0 the tag is 6 long and "]" is at 8, so 2 characters from
        // offset 6 are the format and 9 are replaced below.
        const std::string format =
            adjust(platform::Trim(line.text().substr(start + tag.size(), close - start - tag.size())));
        std::string text = platform::FormatDateTime(format, now);
        if (text.empty()) text = platform::FormatDateTime(fallback, now);
        line.ReplaceByResult(start, close + 1 - start, Underscored(text));
        budget.Replaced(line.text());
        from = SearchAgainFrom(start, tag.size());
    }
}

std::string Unchanged(std::string format) { return format; }

}  // namespace

void ExpandDateFunctions(MarkedLine& line, const platform::LocalDateTime& now, ExpansionBudget& budget,
                         const std::function<void(const std::string&)>& writeLog) {
    // The line is changed in place, so the log needs its text from before the first replacement.
    const std::string copy = line.text();
    bool replaced = false;
    for (const DateFunction& function : kDateFunctions) {
        std::size_t from = 0;
        for (;;) {
            const std::size_t start = line.FindText(function.name, from);
            if (start == MarkedLine::npos) break;
            const std::size_t argumentStart = start + function.name.size();
            const std::size_t close = line.Find(")", argumentStart);
            // Calls replaced so far stay replaced, but the later functions are not tried and the
            // log line is skipped.
            if (close == MarkedLine::npos) return;
            const std::string argument = UnquoteArgument(line.text().substr(argumentStart, close - argumentStart));
            line.ReplaceByResult(start, close + 1 - start, function.result(argument, now.year));
            replaced = true;
            budget.Replaced(line.text());
            from = SearchAgainFrom(start, function.name.size());
        }
    }
    if (replaced) writeLog(" (" + copy + ")");
}

void ExpandDateTimeTags(MarkedLine& line, const platform::LocalDateTime& now, ExpansionBudget& budget) {
    ExpandTags(line, "[DATE:", Unchanged, "yyyymmdd", now, budget);
    ExpandTags(line, "[TIME:", MinutesFormat, "hhnn", now, budget);
}

}  // namespace runner
