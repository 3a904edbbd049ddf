/*
 * Evaluates function calls inside a line by rewriting the line in place, one kind of function at a
 * time. ConvertCalls keeps the text between the brackets and changes its letters; ReplaceCalls
 * hands the argument text to a function and puts the result where the call stood. Both go on until
 * they find no further call, and the budget ends a line that keeps producing new ones.
 */
#include "runner/script/inline_functions.h"

#include "platform/text.h"
#include "runner/script/arguments.h"
#include "runner/script/conversions.h"

#include <vector>

namespace runner {

namespace {

void ConvertCalls(MarkedLine& line, std::string_view name, platform::LetterCase to, ExpansionBudget& budget) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t start = line.FindText(name, from);
        if (start == MarkedLine::npos) return;
        // The name goes first, so close is an offset into the shortened line: "LOWER(AB)C" becomes
        // "AB)C", close is 2, and two characters from 0 are converted.
        line.Erase(start, name.size());
        const std::size_t close = line.Find(")", start);
        if (close != MarkedLine::npos) line.Erase(close, 1);
        line.ConvertCase(start, close == MarkedLine::npos ? MarkedLine::npos : close - start, to);
        budget.Replaced(line.text());
        from = SearchAgainFrom(start, name.size());
    }
}

// The argument text of a call, from `from` up to `to`.
struct CallArguments {
    // Borrowed, not copied: a result must be computed before the line changes, as ReplaceCalls
    // does.
    const MarkedLine& line;
    std::size_t from, to;

    std::string_view Text() const { return std::string_view(line.text()).substr(from, to - from); }
    // Split at the commas of the script's own text, each trimmed and unquoted.
    std::vector<std::string> CommaSplit() const {
        std::vector<std::string> arguments;
        std::size_t start = from;
        for (;;) {
            std::size_t comma = line.Find(",", start);
            // Without a comma, or with one beyond the call, the last argument ends at the closing
            // bracket; an empty call still gives one argument.
            if (comma > to) comma = to;
            arguments.push_back(UnquoteArgument(std::string_view(line.text()).substr(start, comma - start)));
            if (comma == to) return arguments;
            start = comma + 1;
        }
    }
};

std::string ArgumentOrEmpty(const std::vector<std::string>& arguments, std::size_t i) {
    return i < arguments.size() ? arguments[i] : std::string();
}

using Function = std::string (*)(const CallArguments& arguments);

void ReplaceCalls(MarkedLine& line, std::string_view name, Function result, ExpansionBudget& budget) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t start = line.FindText(name, from);
        if (start == MarkedLine::npos) return;
        const std::size_t argumentStart = start + name.size();
        const std::size_t close = line.Find(")", argumentStart);
        if (close == MarkedLine::npos) return;
        line.ReplaceByResult(start, close + 1 - start, result({line, argumentStart, close}));
        budget.Replaced(line.text());
        from = SearchAgainFrom(start, name.size());
    }
}

// Counts characters, not bytes: SUBSTR(abcdef, 2, 3) skips one and takes three, "bcd". A start
// below 1 counts as 1. A count of 0 or less gives an empty text, but only after both numbers were
// converted, so a bad start still raises.
std::string Substr(const CallArguments& call) {
    const auto arguments = call.CommaSplit();
    const std::string text = ArgumentOrEmpty(arguments, 0);
    const int from = StrToInt(ArgumentOrEmpty(arguments, 1));
    const int count = StrToInt(ArgumentOrEmpty(arguments, 2));
    if (count <= 0) return "";
    const std::size_t first = platform::CharacterOffset(text, from < 1 ? 0 : static_cast<std::size_t>(from) - 1);
    const std::string_view rest = std::string_view(text).substr(first);
    return std::string(rest.substr(0, platform::CharacterOffset(rest, static_cast<std::size_t>(count))));
}

std::string Position(const CallArguments& call) {
    const auto arguments = call.CommaSplit();
    const std::string needle = ArgumentOrEmpty(arguments, 0);
    const std::string text = ArgumentOrEmpty(arguments, 1);
    // find would report an empty needle at 0, giving 1; here it counts as absent.
    const std::size_t at = needle.empty() ? std::string::npos : text.find(needle);
    // The byte offset becomes the number of characters before the match: "c" in "abc" gives 2 + 1.
    return std::to_string(at == std::string::npos ? 0 : platform::CharacterCount(std::string_view(text).substr(0, at)) + 1);
}

std::string Length(const CallArguments& call) {
    return std::to_string(platform::CharacterCount(UnquoteArgument(call.Text())));
}

}  // namespace

// "UPPER(LOWER(Ab))" is "UPPER(ab)" after the first pass and "AB" after the second.
void ExpandCaseFunctions(MarkedLine& line, ExpansionBudget& budget) {
    ConvertCalls(line, "LOWER(", platform::LetterCase::Lower, budget);
    ConvertCalls(line, "UPPER(", platform::LetterCase::Upper, budget);
}

void ExpandSubstr(MarkedLine& line, ExpansionBudget& budget) { ReplaceCalls(line, "SUBSTR(", Substr, budget); }

void ExpandPosition(MarkedLine& line, ExpansionBudget& budget) { ReplaceCalls(line, "POSITION(", Position, budget); }

void ExpandLength(MarkedLine& line, ExpansionBudget& budget) { ReplaceCalls(line, "LENGTH(", Length, budget); }

}  // namespace runner
