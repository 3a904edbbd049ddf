#include "runner/script/file_names.h"

namespace runner {

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

namespace {
std::size_t NameStart(std::string_view path) {
    std::size_t i = path.size();
    while (i > 0 && !IsPathSeparator(path[i - 1])) --i;
    return i;
}
}  // namespace

std::string ExtractFileName(std::string_view path) { return std::string(path.substr(NameStart(path))); }

std::string ExtractFilePath(std::string_view path) { return std::string(path.substr(0, NameStart(path))); }

std::string ChangeFileExt(std::string_view path, std::string_view extension) {
    std::size_t start = NameStart(path);
    std::size_t dot = path.rfind('.');
    std::size_t end = (dot != std::string_view::npos && dot >= start) ? dot : path.size();
    return std::string(path.substr(0, end)) + std::string(extension);
}

std::string ActualFileName(std::string_view path) { return std::string(path); }

std::string ToSystemPath(std::string_view path) {
    std::string result(path);
    for (char& c : result)
        if (c == '\\') c = '/';
    return result;
}

}  // namespace runner
