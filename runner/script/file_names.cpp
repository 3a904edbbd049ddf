/*
 * Cuts paths at their last separator and joins them again, working on the text alone without
 * touching the disk. The script and the system variants share one search and differ only in the
 * separator test they pass to it.
 */
#include "runner/script/file_names.h"

namespace runner {

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

namespace {

bool IsSystemSeparator(char c) { return c == '/'; }

// Walks back from the end to just after the last separator: 0 when there is none, the path's size
// when it ends in one, so that the name is empty.
template <typename Separator>
std::size_t NameStart(std::string_view path, Separator separates) {
    std::size_t i = path.size();
    while (i > 0 && !separates(path[i - 1])) --i;
    return i;
}

std::size_t NameStart(std::string_view path) { return NameStart(path, IsPathSeparator); }

// A dot before nameStart belongs to a folder: "a.b/c" has its dot at 1 and nameStart 4, so ".txt"
// is added, not swapped in. The extension brings its own dot.
std::string WithExtension(std::string_view path, std::size_t nameStart, std::string_view extension) {
    std::size_t dot = path.rfind('.');
    std::size_t end = (dot != std::string_view::npos && dot >= nameStart) ? dot : path.size();
    return std::string(path.substr(0, end)) + std::string(extension);
}

}  // namespace

std::string ExtractFileName(std::string_view path) { return std::string(path.substr(NameStart(path))); }

std::string ExtractFilePath(std::string_view path) { return std::string(path.substr(0, NameStart(path))); }

std::string ChangeFileExt(std::string_view path, std::string_view extension) {
    return WithExtension(path, NameStart(path), extension);
}

std::string ActualFileName(std::string_view path) { return std::string(path); }

std::string ToSystemPath(std::string_view path) {
    std::string result(path);
    for (char& c : result)
        if (c == '\\') c = '/';
    return result;
}

std::string ExtractSystemFileName(std::string_view systemPath) {
    return std::string(systemPath.substr(NameStart(systemPath, IsSystemSeparator)));
}

std::string ChangeSystemFileExt(std::string_view systemPath, std::string_view extension) {
    return WithExtension(systemPath, NameStart(systemPath, IsSystemSeparator), extension);
}

std::string JoinSystemPath(std::string_view systemFolder, std::string_view name) {
    // An empty folder must not gain a "/", which would move the name to the root folder.
    if (systemFolder.empty() || IsSystemSeparator(systemFolder.back()))
        return std::string(systemFolder) + std::string(name);
    return std::string(systemFolder) + "/" + std::string(name);
}

}  // namespace runner
