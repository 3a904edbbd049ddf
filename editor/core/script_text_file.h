#pragma once
// Reading a script into the editor pane and writing the pane back: password values are shown in
// clear text and stored scrambled; the file keeps the encoding it came in, and a byte-order mark
// at its start, which the pane never shows, is written again.
#include "platform/text_encoding.h"

#include <string>
#include <vector>

namespace editor {

// How a script file stores its text, from loading to saving.
struct ScriptFileFormat {
    platform::TextEncoding encoding = platform::TextEncoding::Utf8;
    bool byteOrderMark = false;  // the UTF-8 byte-order mark before the first line
    bool operator==(const ScriptFileFormat&) const = default;
};

struct ScriptText {
    std::vector<std::string> lines;  // UTF-8, password values in clear text
    ScriptFileFormat format;
};

// Raises runner::ScriptError when the file cannot be read or is too large.
[[nodiscard]] ScriptText LoadScriptText(const std::string& path);

// Writes the byte-order mark when `format` has one, then every line followed by CR LF, with the
// values of password lines scrambled, in the format's encoding, or in UTF-8 when a character
// does not fit Latin-1. The file is replaced as platform::ReplaceUserFile does, so a failed write
// never loses it. Returns the format written; raises platform::EInOutError on failure.
ScriptFileFormat SaveScriptText(const std::string& path, const std::vector<std::string>& lines,
                                ScriptFileFormat format);

}  // namespace editor
