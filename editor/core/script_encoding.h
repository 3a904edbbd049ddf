#pragma once
// Script files are bytes; the editor pane shows Unicode. A file that is valid UTF-8 is shown as
// UTF-8, any other as Latin-1, and it is saved back in the encoding it came in.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

enum class ScriptEncoding { Utf8, Latin1 };

[[nodiscard]] bool IsValidUtf8(std::string_view bytes);
[[nodiscard]] ScriptEncoding DetectEncoding(const std::vector<std::string>& lines);

// File bytes to the UTF-8 text the pane shows.
std::string DecodeLine(std::string_view bytes, ScriptEncoding encoding);
// The pane's UTF-8 text to file bytes; nothing for Latin-1 when a character lies beyond U+00FF.
[[nodiscard]] std::optional<std::string> EncodeLine(std::string_view utf8, ScriptEncoding encoding);

}  // namespace editor
