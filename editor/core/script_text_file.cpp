/*
 * Moves scripts between disk and editor: loading unscrambles the lines and pairs them with the
 * text to show, saving scrambles them and replaces the file.
 */
#include "editor/core/script_text_file.h"

#include "platform/exception.h"
#include "platform/file_replace.h"
#include "platform/text.h"
#include "runner/script/scramble.h"
#include "runner/script/script_file.h"

namespace editor {

ScriptText LoadScriptText(const std::string& path) {
    std::vector<std::string> lines = runner::LoadTextFile(path);
    runner::UnscrambleScriptLines(lines, 0);
    ScriptText text{platform::EditedLines(std::move(lines)), {}};
    text.lines.reserve(text.file.size());
    for (std::size_t i = 0; i < text.file.size(); ++i) text.lines.push_back(text.file.shown(i));
    return text;
}

void SaveScriptText(const std::string& path, std::vector<std::string> lines) {
    // The mark is taken off before scrambling, so it is not treated as script text, and goes back
    // in front of the content.
    const bool byteOrderMark = !lines.empty() && platform::DropUtf8ByteOrderMark(lines.front());
    runner::ScrambleScriptLines(lines);
    std::string content(byteOrderMark ? platform::kUtf8ByteOrderMark : std::string_view{});
    // The last line gets an ending too; no lines give an empty file.
    for (const auto& line : lines) content += line + "\r\n";
    if (auto error = platform::ReplaceUserFile(path, content))
        throw platform::EInOutError("Cannot write the file " + path + ": " + error.message());
}

}  // namespace editor
