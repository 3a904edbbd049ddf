/*
 * Turns the command line into ToolArguments: each argument is matched by its option letter, and
 * what must be present is checked once all have been read.
 */
#include "tool_arguments.h"

#include <stdexcept>

namespace numbrel32 {

namespace {

// Returns 0 for anything without a slash and a letter, which the switch then reports as unknown.
// "/iin.txt" gives 'I', and its value is "in.txt".
char OptionLetter(const std::string& argument) {
    if (argument.size() < 2 || argument[0] != '/') return 0;
    const char letter = argument[1];
    return static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter);
}

}  // namespace

ToolArguments ParseToolArguments(const std::vector<std::string>& arguments) {
    ToolArguments parsed;
    bool modeGiven = false;
    bool keyGiven = false;
    for (const std::string& argument : arguments) {
        const std::string value = argument.size() > 2 ? argument.substr(2) : std::string();
        switch (OptionLetter(argument)) {
            case 'E':
            case 'D':
                // The mode options take no value, so "/Encrypt" is refused.
                if (argument.size() != 2) throw std::invalid_argument("unknown option " + argument);
                parsed.encrypt = OptionLetter(argument) == 'E';
                modeGiven = true;
                break;
            case 'I': parsed.input = value; break;
            case 'O': parsed.output = value; break;
            case 'K':
                keyGiven = true;
                // A bare /K leaves the key unset, and keyGiven tells that apart from a missing /K.
                if (!value.empty()) parsed.key = value;
                break;
            default: throw std::invalid_argument("unknown option " + argument);
        }
    }
    if (!modeGiven) throw std::invalid_argument("/E (encrypt) or /D (decrypt) is missing");
    // An /I or /O without a value ends up here too.
    if (parsed.input.empty()) throw std::invalid_argument("no input file (/I)");
    if (parsed.output.empty()) throw std::invalid_argument("no output file (/O)");
    if (!keyGiven) throw std::invalid_argument("no key (/K)");
    return parsed;
}

}  // namespace numbrel32
