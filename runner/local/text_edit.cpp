/*
 * Prepares what the text editor starts with and does its reading and saving. PrepareTextEdit
 * stores the file's path in system form, while ReadEditedFile and SaveEditedLines pass their path
 * on as given.
 */
#include "runner/local/text_edit.h"

#include "platform/file_replace.h"
#include "platform/regular_file.h"
#include "runner/script/file_names.h"
#include "runner/script/script_file.h"

#include <sys/stat.h>

namespace runner {

namespace {

bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(ToSystemPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

TextEditSession PrepareTextEdit(const std::optional<std::string>& text, const std::string& file) {
    TextEditSession session;
    session.lines = {text.value_or(std::string())};
    // A missing file or a folder leaves the given text, the plain caption and an empty
    // currentFile.
    if (!file.empty() && FileExists(file)) {
        session.currentFile = ToSystemPath(file);
        session.lines = LoadTextFile(session.currentFile);
        session.caption += " [Editing file: " + ExtractFileName(file) + "]";
    }
    return session;
}

std::string JoinEditedLines(const std::vector<std::string>& lines) {
    std::string text;
    // The last line gets its ending too: {"a", "b"} becomes "a\r\nb\r\n", and no lines give an
    // empty text.
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

std::error_code ReadEditedFile(const std::string& path, std::vector<std::string>& lines) {
    std::string content;
    const std::error_code error = platform::ReadRegularFile(path, content);
    // After a failed read the caller's lines stay as they were.
    if (!error) lines = SplitLines(content);
    return error;
}

std::error_code SaveEditedLines(const std::string& path, const std::vector<std::string>& lines) {
    return platform::ReplaceUserFile(path, JoinEditedLines(lines));
}

}  // namespace runner
