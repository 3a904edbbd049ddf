#include "editor/core/script_text_file.h"

#include "platform/file_protection.h"
#include "platform/file_replace.h"
#include "platform/exception.h"
#include "platform/text.h"
#include "platform/text_encoding.h"
#include "runner/script/scramble.h"
#include "runner/script/script_file.h"

#include <fcntl.h>


#include <filesystem>

namespace editor {

namespace {

std::string ScriptBytes(const std::vector<std::string>& lines, ScriptFileFormat& format) {
    std::vector<std::string> encoded;
    encoded.reserve(lines.size());
    for (const auto& line : lines) {
        auto bytes = platform::EncodeLine(line, format.encoding);
        if (!bytes) {
            format.encoding = platform::TextEncoding::Utf8;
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

[[noreturn]] void WriteFailed(const std::string& path, int error) {
    throw platform::EInOutError("Cannot write the file " + path + ": " + std::generic_category().message(error));
}

// A read-only file is refused as writing into it would be; a replaced one keeps its permissions.
void ReplaceFile(const std::string& path, const std::string& content) {
    const std::string target = SaveTarget(path);
    const platform::ReplacedFile old = platform::CheckReplaceable(AT_FDCWD, target);
    if (old.error) WriteFailed(path, old.error.value());
    if (auto error = platform::ReplaceFileContents(target, content, old.mode.value_or(platform::NewFileMode())))
        WriteFailed(path, error.value());
}

}  // namespace

ScriptText LoadScriptText(const std::string& path) {
    runner::ScriptFileLines file = runner::ReadScriptFile(path);
    runner::UnscrambleScriptLines(file.lines, 0);
    ScriptText text;
    text.format = {platform::DetectEncoding(file.lines), file.byteOrderMark};
    text.lines.reserve(file.lines.size());
    for (const auto& line : file.lines) text.lines.push_back(platform::DecodeLine(line, text.format.encoding));
    return text;
}

ScriptFileFormat SaveScriptText(const std::string& path, const std::vector<std::string>& lines,
                                ScriptFileFormat format) {
    const std::string content = ScriptBytes(lines, format);
    ReplaceFile(path, content);
    return format;
}

}  // namespace editor
