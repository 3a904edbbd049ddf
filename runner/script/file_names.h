#pragma once
// File-name parts of local paths; both "\" and "/" separate folders.
#include <string>
#include <string_view>

namespace runner {

bool IsPathSeparator(char c);
// The name after the last separator.
std::string ExtractFileName(std::string_view path);
// The folder part including its trailing separator.
std::string ExtractFilePath(std::string_view path);
// The path with the extension of its file name replaced (or added).
std::string ChangeFileExt(std::string_view path, std::string_view extension);
// The path with the file's name as stored on disk. A Linux name finds only the entry stored
// under exactly that name, so the path comes back unchanged.
std::string ActualFileName(std::string_view path);
// Separators as the file system sees them.
std::string ToSystemPath(std::string_view path);

}  // namespace runner
