#pragma once
// Byte-string helpers with ASCII-only case rules: every other byte passes through unchanged.
#include <cstddef>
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

// Characters of text that may be UTF-8 or a single-byte encoding: a well-formed UTF-8 sequence
// is one character, any other byte is one too, so no count or cut falls inside a letter.
// Utf8SequenceLength is the length of the UTF-8 sequence at `bytes[i]`, 0 when it is not a
// well-formed one (overlong forms, surrogates and values beyond U+10FFFF are refused).
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t i);
std::size_t CharacterLength(std::string_view bytes, std::size_t i);
std::size_t CharacterCount(std::string_view bytes);
// The byte offset after the first `characters` characters (the size when there are fewer).
std::size_t CharacterOffset(std::string_view bytes, std::size_t characters);
// The byte offset after the most whole characters that fit in `limit` bytes.
std::size_t WholeCharactersWithin(std::string_view bytes, std::size_t limit);

// The UTF-8 byte-order mark that editors on Windows put before a file's text. It is a mark only
// at the very start of a file; anywhere else it is text.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// Removes the mark from the start of a file's bytes; true when it was there.
bool DropUtf8ByteOrderMark(std::string& fileBytes);

}  // namespace platform
