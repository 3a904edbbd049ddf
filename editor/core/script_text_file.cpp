#include "editor/core/script_text_file.h"

#include "platform/exception.h"
#include "platform/file_replace.h"
#include "platform/text.h"
#include "platform/text_encoding.h"
#include "runner/script/scramble.h"
#include "runner/script/script_file.h"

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

[[noreturn]] void WriteFailed(const std::string& path, int error) {
    throw platform::EInOutError("Cannot write the file " + path + ": " + std::generic_category().message(error));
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
    if (auto error = platform::ReplaceUserFile(path, content)) WriteFailed(path, error.value());
    return format;
}

}  // namespace editor
