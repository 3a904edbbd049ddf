#pragma once
// Text files are bytes; windows show Unicode. A text that is valid UTF-8 is shown as UTF-8, any
// other as Latin-1, and written back in the encoding it came in.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class TextEncoding { Utf8, Latin1 };

[[nodiscard]] bool IsValidUtf8(std::string_view bytes);
[[nodiscard]] TextEncoding DetectEncoding(const std::vector<std::string>& lines);

// File bytes to the UTF-8 text a window shows.
std::string DecodeLine(std::string_view bytes, TextEncoding encoding);
// A window's UTF-8 text to file bytes. A character that Latin-1 lacks (€) is written as UTF-8
// rather than lost; every other character is written once, as it was shown.
[[nodiscard]] std::string EncodeLine(std::string_view utf8, TextEncoding encoding);

}  // namespace platform
