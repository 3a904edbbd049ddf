#pragma once
// Letter case as a UTF-8 locale converts it, whatever locale the process runs under (cron starts
// programs with LANG=C): each well-formed UTF-8 character goes through towupper/towlower of the
// C.UTF-8 locale, every other byte keeps the ASCII rule, so text in a single-byte encoding
// converts as it always did. A character may change its length ("ı" uppercases to "I").
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

enum class LetterCase { Upper, Lower };

// The character `c` in that case: the ASCII rule below 0x80, the UTF-8 locale's above.
char32_t LetterInCase(char32_t c, LetterCase to);
// Appends the character at `text[i]` in that case; returns its length in `text`.
std::size_t AppendInCase(std::string& out, std::string_view text, std::size_t i, LetterCase to);
std::string UpperCaseLetters(std::string_view text);
std::string LowerCaseLetters(std::string_view text);
// The same text after UpperCaseLetters; ASCII text is compared without converting.
bool SameLetters(std::string_view a, std::string_view b);

}  // namespace platform
