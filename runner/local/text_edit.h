#pragma once
// What the text editor window starts from and what it hands back.
#include <optional>
#include <string>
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

}  // namespace runner
