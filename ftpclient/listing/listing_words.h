#pragma once
// The word functions every listing parser shares. Positions are 1-based where they are returned.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ftpclient {

// Word n (from 0) of the trimmed line, blank runs counting as one blank; empty past the
// last word.
std::string ListingWord(std::string_view line, int n);
// The text after n blanks (each time trimmed), or with oneWord only its first word.
// A leading blank counts as the first separator; the last word is returned.
std::string WordsFrom(std::string_view line, int n, bool oneWord);
// WordsFrom(line, n, true) as a number; -1 when it is not one.
int WordToInt(std::string_view line, int n);
// The trimmed text behind the first occurrence of word and the one character after it.
std::string TextAfterWord(std::string_view line, std::string_view word);
// The name without its link target ("->" and everything after it), trimmed.
std::string StripLinkTarget(std::string_view name);
// Position of the last occurrence of part in text, 0 when none.
std::size_t LastIndexOf(std::string_view part, std::string_view text);
// 1 to 12 for the English month abbreviations in any case, else -1.
int MonthNumber(std::string_view month);
// The word that starts at or after `at` (blanks skipped); `at` moves past it. Empty at the end.
std::string_view NextWord(std::string_view line, std::size_t& at);

// Inline: every parser asks these of every word.
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Decimal digits only, at least one.
inline bool IsNumber(std::string_view word) {
    for (char c : word)
        if (!IsDigit(c)) return false;
    return !word.empty();
}
// `parts` digit runs joined by single separators: "01-15-98" (3 parts of '-'), "10:30".
bool IsNumberGroup(std::string_view word, char separator, int parts);
// True when the text holds nothing but bytes <= 32 (what Trim removes).
bool IsBlank(std::string_view text);
// Characters from..from+count-1 (1-based) of the text, as far as it reaches.
std::string_view Columns(std::string_view text, std::size_t from, std::size_t count);

// A whole text of an optional sign and decimal digits that fits an int.
std::optional<int> IntegerOf(std::string_view text);
std::optional<std::int64_t> Int64Of(std::string_view text);
// Int64Of, and also digits grouped in threes by ',' or '.': "1,234,567", "1.234.567".
std::optional<std::int64_t> GroupedInt64Of(std::string_view text);

}  // namespace ftpclient
