#pragma once
// Loading a script: bytes, one entry per line; CR LF, LF and lone CR all end a line.
#include <string>
#include <vector>

namespace runner {

// The most a script may hold, with its included files.
inline constexpr std::size_t kMaxScriptBytes = std::size_t(64) << 20;
inline constexpr std::size_t kMaxScriptLines = 1000000;

struct ScriptFileLines {
    std::vector<std::string> lines;
    bool byteOrderMark = false;  // the file began with the UTF-8 byte-order mark, which no line holds
};

// The loaders raise ScriptError with the file-open message when the file cannot be read, and
// for a file larger than kMaxScriptBytes or kMaxScriptLines.
// A script or included file, its path as the file system takes it (a "\" is part of a name): a
// byte-order mark at the very start is not part of its first line.
ScriptFileLines ReadScriptFile(const std::string& path);
std::vector<std::string> LoadScriptFile(const std::string& path);
// Any text file's lines exactly as stored, a leading byte-order mark included; its path as the
// file system takes it.
std::vector<std::string> LoadTextFile(const std::string& path);
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace runner
