/*
 * Walks the line once with a shared index. The first word is read by the program-name rule, where
 * a backslash is an ordinary byte, and later words by the argument rule. Each reader leaves the
 * index just past what it took, and blanks are skipped in between.
 */
#include "platform/windows_command_line.h"

namespace platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void SkipBlanks(std::string_view text, std::size_t& i) {
    while (i < text.size() && IsBlank(text[i])) ++i;
}

// An argument as it is built: its first byte notes where in the line it came from.
struct Building {
    LocatedArgument argument;
    void append(std::size_t count, char c, std::size_t from) {
        // An empty append must not set the start: in \"a the halved run adds nothing, so the text
        // starts at the quote, offset 1.
        if (count > 0 && argument.text.empty()) argument.start = from;
        argument.text.append(count, c);
    }
};

// The index must be on a non-blank byte of the text. A name whose quote is never closed takes the
// rest of the line.
LocatedArgument ProgramName(std::string_view text, std::size_t& i) {
    const bool quoted = text[i] == '"';
    if (quoted) ++i;
    const std::size_t start = i;
    while (i < text.size() && (quoted ? text[i] != '"' : !IsBlank(text[i]))) ++i;
    LocatedArgument name{std::string(text.substr(start, i - start)), i > start ? start : std::string_view::npos};
    // Text right after the closing quote becomes the first argument: "a"b gives a and b.
    if (quoted && i < text.size()) ++i;
    return name;
}

LocatedArgument Argument(std::string_view text, std::size_t& i) {
    Building argument;
    bool inQuotes = false;
    while (i < text.size() && (inQuotes || !IsBlank(text[i]))) {
        if (text[i] == '\\') {
            const std::size_t first = i;
            std::size_t count = 0;
            while (i < text.size() && text[i] == '\\') ++count, ++i;
            const bool beforeQuote = i < text.size() && text[i] == '"';
            // Three backslashes before a quote give one backslash and a literal quote. Two also
            // give one, but leave the quote for the next round to open or close quoting.
            argument.append(beforeQuote ? count / 2 : count, '\\', first);
            if (beforeQuote && count % 2 == 1) argument.append(1, '"', i++);
        } else if (text[i] == '"') {
            // Quoting stays on after the pair, so "a""b" is the single argument a"b.
            if (inQuotes && i + 1 < text.size() && text[i + 1] == '"') {
                argument.append(1, '"', i);
                i += 2;
            } else {
                inQuotes = !inQuotes;
                ++i;
            }
        } else {
            argument.append(1, text[i], i);
            ++i;
        }
    }
    return argument.argument;
}

}  // namespace

std::vector<LocatedArgument> LocateCommandLineArguments(std::string_view commandLine) {
    std::vector<LocatedArgument> arguments;
    std::size_t i = 0;
    SkipBlanks(commandLine, i);
    if (i == commandLine.size()) return arguments;
    arguments.push_back(ProgramName(commandLine, i));
    // Blanks are skipped before each test, so trailing ones add no argument, while "" adds an
    // empty one.
    for (SkipBlanks(commandLine, i); i < commandLine.size(); SkipBlanks(commandLine, i))
        arguments.push_back(Argument(commandLine, i));
    return arguments;
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    std::vector<std::string> arguments;
    for (LocatedArgument& argument : LocateCommandLineArguments(commandLine)) arguments.push_back(std::move(argument.text));
    return arguments;
}

}  // namespace platform
