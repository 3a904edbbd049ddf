#pragma once
// Loading a script: bytes, one entry per line; CR LF, LF and lone CR all end a line.
#include <string>
#include <vector>

namespace runner {

// Raises ScriptError with the file-open message when the file cannot be read.
std::vector<std::string> LoadScriptFile(const std::string& path);
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace runner
