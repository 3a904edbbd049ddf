#pragma once
// Reading a script into the editor pane and writing the pane back: password values are shown in
// clear text and stored scrambled. The pane shows the file's lines in UTF-8 (Latin-1 when the
// file is no UTF-8, and without a byte-order mark at its start); what a save writes is handed
// back by platform::EditedLines, so every line the user left alone keeps its bytes.
#include "platform/edited_lines.h"

#include <string>
#include <vector>

namespace editor {

struct ScriptText {
    platform::EditedLines file;      // the file's lines, password values in clear
    std::vector<std::string> lines;  // as the pane shows them
};

// Raises runner::ScriptError when the file cannot be read or is too large.
[[nodiscard]] ScriptText LoadScriptText(const std::string& path);

// Writes the lines as they are (a byte-order mark before the first is written first), each
// followed by CR LF, with the values of password lines scrambled. A new text's lines are its
// UTF-8 text; an opened one's are what its `file` hands back. The file is replaced as
// platform::ReplaceUserFile does; raises platform::EInOutError on failure.
void SaveScriptText(const std::string& path, std::vector<std::string> lines);

}  // namespace editor
