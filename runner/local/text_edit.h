#pragma once
// What the text editor window starts from and what it hands back.
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace runner {

struct TextEditSession {
    std::vector<std::string> lines;
    std::string caption = "TextEdit";
    std::string currentFile;  // empty when a text is edited
};

// The given text as the one line (an empty line when there is none); a file that exists
// replaces it, names the session's file and goes into the caption. A file that cannot be read
// raises.
TextEditSession PrepareTextEdit(const std::optional<std::string>& text, const std::string& file);

// The editor's lines, each ended by CR LF.
std::string JoinEditedLines(const std::vector<std::string>& lines);

// The window's Open and Save buttons. Only a regular file is read or written, and neither
// waits: a named pipe, device or socket is refused. A save goes through a temporary file, so a
// failed one (a full disk) leaves the old file as it was. Empty when done, else why not.
[[nodiscard]] std::error_code ReadEditedFile(const std::string& path, std::vector<std::string>& lines);
[[nodiscard]] std::error_code SaveEditedLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace runner
