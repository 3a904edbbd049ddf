#include "runner/script/arguments.h"

#include "platform/fields.h"
#include "platform/text.h"

namespace runner {

namespace {

std::string PairedQuotes(std::string text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\'') {
            result += '"';
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// Takes one argument from the front of `rest` (which ends in a blank) and leaves the remainder.
std::string TakeArgument(std::string& rest, char delimiter) {
    std::string argument;
    std::size_t end;
    if (!rest.empty() && rest.front() == delimiter) {
        end = rest.find(delimiter, 1);
        argument = end == std::string::npos ? std::string() : rest.substr(1, end - 1);
    } else {
        end = rest.find(' ');
        argument = end == std::string::npos ? rest : rest.substr(0, end);
    }
    if (end == std::string::npos) {
        // A quoted argument without its closing quote is empty; what follows the quote remains.
        rest = platform::Trim(rest.substr(1));
    } else {
        rest = platform::Trim(rest.substr(end + 1));
    }
    return PairedQuotes(platform::Trim(argument));
}

char DelimiterOf(std::string_view text) {
    return text.find('"') != std::string_view::npos ? '"' : ' ';
}

}  // namespace

std::string ArgumentText(std::string_view line, std::size_t position) {
    const std::size_t start = position > 0 ? position - 1 : 0;
    return start >= line.size() ? std::string() : platform::Trim(line.substr(start));
}

std::pair<std::string, std::string> SplitArguments(std::string_view text) {
    std::string rest = platform::Trim(text);
    if (rest.empty()) return {};
    char delimiter = DelimiterOf(rest);
    rest += ' ';
    std::string first = TakeArgument(rest, delimiter);
    rest += ' ';
    std::string second = TakeArgument(rest, delimiter);
    return {first, second};
}

std::vector<std::string> SplitArgumentList(std::string_view text) {
    std::vector<std::string> list{""};
    std::string rest = platform::Trim(text);
    char delimiter = DelimiterOf(rest);
    while (!rest.empty()) {
        rest += ' ';
        list.push_back(TakeArgument(rest, delimiter));
    }
    return list;
}

std::string UnquoteArgument(std::string_view text) {
    std::string result = platform::Trim(text);
    if (!result.empty() && result.front() == '"') result.erase(0, 1);
    if (!result.empty() && result.back() == '"') result.pop_back();
    return PairedQuotes(result);
}

std::string UnquoteValue(std::string_view text) {
    std::string result = platform::Trim(text);
    if (result.size() >= 2 && result.front() == '"' && result.back() == '"')
        result = result.substr(1, result.size() - 2);
    return PairedQuotes(result);
}

}  // namespace runner
