#include "editor/core/script_text_file.h"

#include "platform/file_replace.h"
#include "platform/exception.h"
#include "platform/text.h"
#include "runner/script/scramble.h"
#include "runner/script/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>

namespace editor {

namespace {

std::string ScriptBytes(const std::vector<std::string>& lines, ScriptFileFormat& format) {
    std::vector<std::string> encoded;
    encoded.reserve(lines.size());
    for (const auto& line : lines) {
        auto bytes = EncodeLine(line, format.encoding);
        if (!bytes) {
            format.encoding = ScriptEncoding::Utf8;
            return ScriptBytes(lines, format);
        }
        encoded.push_back(std::move(*bytes));
    }
    runner::ScrambleScriptLines(encoded);
    std::string content;
    if (format.byteOrderMark) content = platform::kUtf8ByteOrderMark;
    for (const auto& line : encoded) content += line + "\r\n";
    return content;
}

// The file a save replaces: a symbolic link is followed, so the link stays in place.
std::string SaveTarget(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    auto target = std::filesystem::weakly_canonical(path, error);
    return error ? path : target.string();
}

// A new file gets what the process's umask allows; a replaced one keeps its permissions.
unsigned SaveMode(const std::string& target) {
    struct stat old {};
    if (stat(target.c_str(), &old) == 0) return old.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

[[noreturn]] void WriteFailed(const std::string& path, int error) {
    throw platform::EInOutError("Cannot write the file " + path + ": " + std::generic_category().message(error));
}

// The rename that replaces the file would pass over its permissions: a file whose owner made it
// read-only (also for root), or that this process may not write, is refused as writing into it
// would be.
void RefuseReadOnly(const std::string& path, const std::string& target) {
    struct stat old {};
    if (stat(target.c_str(), &old) != 0) return;
    if ((old.st_mode & S_IWUSR) == 0) WriteFailed(path, EACCES);
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) WriteFailed(path, errno);
}

void ReplaceFile(const std::string& path, const std::string& content) {
    const std::string target = SaveTarget(path);
    RefuseReadOnly(path, target);
    if (auto error = platform::ReplaceFileContents(target, content, SaveMode(target))) WriteFailed(path, error.value());
}

}  // namespace

ScriptText LoadScriptText(const std::string& path) {
    runner::ScriptFileLines file = runner::ReadScriptFile(path);
    runner::UnscrambleScriptLines(file.lines, 0);
    ScriptText text;
    text.format = {DetectEncoding(file.lines), file.byteOrderMark};
    text.lines.reserve(file.lines.size());
    for (const auto& line : file.lines) text.lines.push_back(DecodeLine(line, text.format.encoding));
    return text;
}

ScriptFileFormat SaveScriptText(const std::string& path, const std::vector<std::string>& lines,
                                ScriptFileFormat format) {
    const std::string content = ScriptBytes(lines, format);
    ReplaceFile(path, content);
    return format;
}

}  // namespace editor
