#pragma once
// A command line taken apart the way Windows programs take theirs apart, so that script lines
// written for "LOCAL-EXEC " start the same program with the same arguments, without a shell.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The program name ends at the first blank or tab, or at its closing double quote when it
// starts with one. Arguments end at a blank or tab outside double quotes; "" inside quotes is
// one double quote; 2n backslashes before a double quote give n backslashes and the quote
// opens or closes, 2n+1 give n backslashes and a literal quote; other backslashes stay.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// An argument and the position in the command line of the byte its text begins with (npos for
// an empty argument), so a caller can tell whose text begins it.
struct LocatedArgument {
    std::string text;
    std::size_t start = std::string_view::npos;
};
// The same split, each argument located.
std::vector<LocatedArgument> LocateCommandLineArguments(std::string_view commandLine);

}  // namespace platform
