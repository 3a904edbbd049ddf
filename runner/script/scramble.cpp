/*
 * Rewrites the password lines of a script so that their values are substituted byte by byte, and
 * turns them back. One mirror table, built on first use, serves both directions, because applying
 * it twice gives the first text again. Storing rebuilds the whole line from a fixed label and the
 * marked value; restoring goes by the two markers alone and leaves the text around them as it is.
 */
#include "runner/script/scramble.h"

#include "platform/text.h"

#include <array>

namespace runner {

const std::string_view ScrambleAlphabet1 =
    "4!%5.U[Ir+i]};aLgD=TH\"JuhO8klc:v/PwX2j1Zq#eRF"
    "C'6E$),t3AQMGms7V\\>YKfnx<zb&?0od*9@yBWN(_S-p{";
const std::string_view ScrambleAlphabet2 = "|`\x01\x03\x04\x02~^";
const std::string_view ScrambleAlphabet3 = " \x7F";

namespace {

// Byte -> byte: each alphabet mirrored onto itself, every other byte onto itself.
std::array<char, 256> BuildMirror() {
    std::array<char, 256> table{};
    // Start from the identity, so that bytes in no alphabet map to themselves.
    for (int i = 0; i < 256; ++i) table[i] = static_cast<char>(i);
    // First and last swap, and so on inward: in the third alphabet the blank becomes DEL and DEL
    // the blank. A byte held twice would have its first mapping overwritten, and the text would no
    // longer come back.
    for (std::string_view alphabet : {ScrambleAlphabet3, ScrambleAlphabet2, ScrambleAlphabet1})
        for (std::size_t k = 0; k < alphabet.size(); ++k)
            table[static_cast<unsigned char>(alphabet[k])] = alphabet[alphabet.size() - 1 - k];
    return table;
}

std::string Mirror(std::string_view text) {
    static const std::array<char, 256> table = BuildMirror();
    std::string result(text);
    for (char& c : result) c = table[static_cast<unsigned char>(c)];
    return result;
}

bool Storable(std::string_view value) {
    // The length 4 is needed because the set begins with NUL; without it the set would be empty
    // and every value would pass. A 0xFF inside a value would be taken for its closing marker.
    return value.find_first_of(std::string_view("\0\r\n\xFF", 4)) == std::string_view::npos;
}

// The password as the setting command reads it, kept so: quotes come off only as a pair.
std::string ValueOf(std::string_view line) {
    // Cuts at the first "=", so later ones belong to the password: PASSWORD=a=b gives a=b.
    std::string value = platform::Trim(line.substr(line.find('=') + 1));
    // The size test keeps a lone quote from counting as both ends of a pair.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

std::string ScrambleText(std::string_view text) { return Mirror(text); }

std::string UnscrambleText(std::string_view text) { return Mirror(text); }

void ScrambleScriptLines(std::vector<std::string>& lines) {
    for (std::string& line : lines) {
        const std::string trimmed = platform::Trim(line);
        const char* label = nullptr;
        if (platform::StartsWithText(trimmed, "PASSWORD")) label = "Password";
        else if (platform::StartsWithText(trimmed, "DIALLOGINPASSWORD")) label = "DialLoginPassword";
        if (!label || trimmed.find('=') == std::string::npos) continue;
        const std::string value = ValueOf(trimmed);
        // This also makes a second run harmless: a line already stored holds the marker in its
        // value and is skipped.
        if (!Storable(value)) continue;
        line = std::string(label) + "=\"" + ScrambleMarker + ScrambleText(value) + ScrambleMarker + "\"";
    }
}

void UnscrambleScriptLines(std::vector<std::string>& lines, std::size_t firstIndex) {
    for (std::size_t i = firstIndex; i < lines.size(); ++i) {
        std::string& line = lines[i];
        const std::size_t first = line.find(ScrambleMarker);
        if (first == std::string::npos) continue;
        const std::size_t second = line.find(ScrambleMarker, first + 1);
        // A single marker is no stored value, so the line stays unchanged.
        if (second == std::string::npos) continue;
        line = line.substr(0, first) + UnscrambleText(line.substr(first + 1, second - first - 1)) +
               line.substr(second + 1);
    }
}

}  // namespace runner
