#pragma once
// Password values stored in script files hidden from a casual look: a fixed character
// substitution without a key. It is obfuscation only; anyone who knows the tables reads them.
// A stored value is 0xFF, the substituted text, 0xFF, inside the quotes of a password line.
#include <string>
#include <string_view>
#include <vector>

namespace runner {

inline constexpr char ScrambleMarker = '\xFF';

// Three fixed alphabets; the character at position k stands for the one at position n + 1 - k.
// Together they hold the blank, every printable ASCII character, DEL and the bytes 1 to 4,
// each once. Stored scripts depend on them: they must never change.
extern const std::string_view ScrambleAlphabet1;  // 90 characters
extern const std::string_view ScrambleAlphabet2;  // 8 characters
extern const std::string_view ScrambleAlphabet3;  // 2 characters

// Characters in no alphabet (bytes 0x80 and up, other control bytes) are kept unchanged, so
// every text comes back exactly. Both directions are the same substitution.
std::string ScrambleText(std::string_view text);
std::string UnscrambleText(std::string_view text);

// Rewrites "PASSWORD..." and "DIALLOGINPASSWORD..." lines that hold "=" with their value stored
// scrambled. A value holding NUL, CR, LF or 0xFF cannot be stored and leaves its line as it is.
void ScrambleScriptLines(std::vector<std::string>& lines);
// Restores the first marked value of each line from `firstIndex` on.
void UnscrambleScriptLines(std::vector<std::string>& lines, std::size_t firstIndex);

}  // namespace runner
