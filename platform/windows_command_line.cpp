#include "platform/windows_command_line.h"

namespace platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void SkipBlanks(std::string_view text, std::size_t& i) {
    while (i < text.size() && IsBlank(text[i])) ++i;
}

std::string ProgramName(std::string_view text, std::size_t& i) {
    const bool quoted = text[i] == '"';
    if (quoted) ++i;
    const std::size_t start = i;
    while (i < text.size() && (quoted ? text[i] != '"' : !IsBlank(text[i]))) ++i;
    std::string name(text.substr(start, i - start));
    if (quoted && i < text.size()) ++i;
    return name;
}

std::string Argument(std::string_view text, std::size_t& i) {
    std::string argument;
    bool inQuotes = false;
    while (i < text.size() && (inQuotes || !IsBlank(text[i]))) {
        if (text[i] == '\\') {
            std::size_t count = 0;
            while (i < text.size() && text[i] == '\\') ++count, ++i;
            const bool beforeQuote = i < text.size() && text[i] == '"';
            argument.append(beforeQuote ? count / 2 : count, '\\');
            if (beforeQuote && count % 2 == 1) argument += text[i++];
        } else if (text[i] == '"') {
            if (inQuotes && i + 1 < text.size() && text[i + 1] == '"') {
                argument += '"';
                i += 2;
            } else {
                inQuotes = !inQuotes;
                ++i;
            }
        } else {
            argument += text[i++];
        }
    }
    return argument;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    SkipBlanks(commandLine, i);
    if (i == commandLine.size()) return arguments;
    arguments.push_back(ProgramName(commandLine, i));
    for (SkipBlanks(commandLine, i); i < commandLine.size(); SkipBlanks(commandLine, i))
        arguments.push_back(Argument(commandLine, i));
    return arguments;
}

}  // namespace platform
