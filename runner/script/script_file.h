#pragma once
// Loading a script: bytes, one entry per line; CR LF, LF and lone CR all end a line.
#include <string>
#include <vector>

namespace runner {

// The most a script may hold, with its included files.
inline constexpr std::size_t kMaxScriptBytes = std::size_t(64) << 20;
inline constexpr std::size_t kMaxScriptLines = 1000000;

// Raises ScriptError with the file-open message when the file cannot be read, and for a file
// larger than kMaxScriptBytes or kMaxScriptLines.
std::vector<std::string> LoadScriptFile(const std::string& path);
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace runner
