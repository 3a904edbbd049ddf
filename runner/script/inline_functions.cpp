#include "runner/script/inline_functions.h"

#include "platform/text.h"
#include "runner/script/arguments.h"
#include "runner/script/conversions.h"

#include <functional>
#include <vector>

namespace runner {

namespace {

void ConvertCalls(std::string& line, std::string_view name, std::string (*convert)(std::string_view),
                  ExpansionBudget& budget) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t start = platform::FindText(line, name, from);
        if (start == std::string::npos) return;
        line.erase(start, name.size());
        const std::size_t close = line.find(')', start);
        const std::size_t end = close == std::string::npos ? line.size() : close;
        line.replace(start, end - start, convert(std::string_view(line).substr(start, end - start)));
        if (close != std::string::npos) line.erase(close, 1);
        budget.Replaced(line);
        from = SearchAgainFrom(start, name.size());
    }
}

std::vector<std::string> CommaArguments(std::string_view text) {
    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        arguments.push_back(UnquoteArgument(text.substr(start, comma == std::string_view::npos ? comma : comma - start)));
        if (comma == std::string_view::npos) return arguments;
        start = comma + 1;
    }
}

std::string ArgumentOrEmpty(const std::vector<std::string>& arguments, std::size_t i) {
    return i < arguments.size() ? arguments[i] : std::string();
}

using Function = std::function<std::string(std::string_view argumentText)>;

void ReplaceCalls(std::string& line, std::string_view name, const Function& result, ExpansionBudget& budget) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t start = platform::FindText(line, name, from);
        if (start == std::string::npos) return;
        const std::size_t argumentStart = start + name.size();
        const std::size_t close = line.find(')', argumentStart);
        if (close == std::string::npos) return;
        line.replace(start, close + 1 - start, result(std::string_view(line).substr(argumentStart, close - argumentStart)));
        budget.Replaced(line);
        from = SearchAgainFrom(start, name.size());
    }
}

std::string Substr(std::string_view argumentText) {
    const auto arguments = CommaArguments(argumentText);
    const std::string text = ArgumentOrEmpty(arguments, 0);
    const int from = StrToInt(ArgumentOrEmpty(arguments, 1));
    const int count = StrToInt(ArgumentOrEmpty(arguments, 2));
    const long long first = from < 1 ? 0 : from - 1LL;
    if (count <= 0 || first >= static_cast<long long>(text.size())) return "";
    return text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
}

std::string Position(std::string_view argumentText) {
    const auto arguments = CommaArguments(argumentText);
    const std::string needle = ArgumentOrEmpty(arguments, 0);
    const std::size_t at = needle.empty() ? std::string::npos : ArgumentOrEmpty(arguments, 1).find(needle);
    return std::to_string(at == std::string::npos ? 0 : at + 1);
}

std::string Length(std::string_view argumentText) { return std::to_string(UnquoteArgument(argumentText).size()); }

}  // namespace

std::string ExpandCaseFunctions(std::string line, ExpansionBudget& budget) {
    ConvertCalls(line, "LOWER(", platform::LowerCase, budget);
    ConvertCalls(line, "UPPER(", platform::UpperCase, budget);
    return line;
}

std::string ExpandSubstr(std::string line, ExpansionBudget& budget) {
    ReplaceCalls(line, "SUBSTR(", Substr, budget);
    return line;
}

std::string ExpandPosition(std::string line, ExpansionBudget& budget) {
    ReplaceCalls(line, "POSITION(", Position, budget);
    return line;
}

std::string ExpandLength(std::string line, ExpansionBudget& budget) {
    ReplaceCalls(line, "LENGTH(", Length, budget);
    return line;
}

}  // namespace runner
