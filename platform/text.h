#pragma once
// Byte-string helpers with ASCII-only case rules: every other byte passes through unchanged.
#include <string>
#include <string_view>

namespace platform {

// Strips bytes <= 32 (compared as unsigned) from both ends, or one end.
std::string Trim(std::string_view text);
std::string_view TrimView(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
char UpperCaseChar(char c);
char LowerCaseChar(char c);
bool SameText(std::string_view a, std::string_view b);

// Does `text` begin with `prefix`, comparing in upper case?
bool StartsWithText(std::string_view text, std::string_view prefix);
// 0-based position of `needle` in `text` comparing in upper case, or npos.
std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from = 0);

}  // namespace platform
