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

// The same parts of a path as the file system takes it (a name found on disk, the script's
// path on the command line): only "/" separates, a "\" is a character of a name.
std::string ExtractSystemFileName(std::string_view systemPath);
std::string ChangeSystemFileExt(std::string_view systemPath, std::string_view extension);
// A name found in `systemFolder` (empty: the current folder) as one name inside it.
std::string JoinSystemPath(std::string_view systemFolder, std::string_view name);

}  // namespace runner
