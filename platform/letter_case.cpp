/*
 * Converts text between upper and lower case one UTF-8 character at a time, independent of the
 * locale the process runs under. Pure ASCII text goes straight to the plain case helpers; other
 * text is walked by InCase, where AppendInCase decodes a character, converts it through
 * LetterInCase and encodes it again. The one shared state is the locale handle, made on first use
 * and kept for the life of the process.
 */
#include "platform/letter_case.h"

#include "platform/text.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

namespace platform {

namespace {

// Made once; without any UTF-8 locale every byte keeps the ASCII rule.
locale_t Utf8Locale() {
    static const locale_t locale = [] {
        // Tried in order; newlocale returns a null handle for a name the system does not have.
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
            if (locale_t made = newlocale(LC_CTYPE_MASK, name, locale_t{})) return made;
        return locale_t{};
    }();
    return locale;
}

// Needs a `length` of 1 to 4 that fits in `bytes`. The lead byte gives its low bits, each
// following byte six more: C3 A9 with length 2 gives 3, then 3 * 64 + 0x29 = 0xE9.
char32_t Decode(std::string_view bytes, std::size_t i, std::size_t length) {
    static const unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = static_cast<unsigned char>(bytes[i]) & kLeadBits[length];
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string InCase(std::string_view text, LetterCase to) {
    if (IsAscii(text)) return to == LetterCase::Upper ? UpperCase(text) : LowerCase(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) i += AppendInCase(out, text, i, to);
    return out;
}

}  // namespace

char32_t LetterInCase(char32_t c, LetterCase to) {
    if (c < 0x80) {
        const char ascii = static_cast<char>(c);
        return static_cast<unsigned char>(to == LetterCase::Upper ? UpperCaseChar(ascii) : LowerCaseChar(ascii));
    }
    const locale_t locale = Utf8Locale();
    if (!locale) return c;
    const auto wide = static_cast<wint_t>(c);
    return static_cast<char32_t>(to == LetterCase::Upper ? towupper_l(wide, locale) : towlower_l(wide, locale));
}

std::size_t AppendInCase(std::string& out, std::string_view text, std::size_t i, LetterCase to) {
    const char byte = text[i];
    if (static_cast<unsigned char>(byte) < 0x80) {
        out += to == LetterCase::Upper ? UpperCaseChar(byte) : LowerCaseChar(byte);
        return 1;
    }
    const std::size_t length = Utf8SequenceLength(text, i);
    // Copying one byte unchanged and returning 1 keeps the loop in InCase moving past bytes that
    // form no character.
    if (length == 0 || !Utf8Locale()) {
        out += byte;
        return 1;
    }
    AppendUtf8(out, LetterInCase(Decode(text, i, length), to));
    return length;
}

std::string UpperCaseLetters(std::string_view text) { return InCase(text, LetterCase::Upper); }

std::string LowerCaseLetters(std::string_view text) { return InCase(text, LetterCase::Lower); }

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() == b.size()) {
        std::size_t i = 0;
        for (; i < a.size(); ++i) {
            if (a[i] == b[i]) continue;
            // Bytes above ASCII can differ and still match: "é" is C3 A9 and "É" is C3 89, so the
            // whole texts are converted below.
            if (static_cast<unsigned char>(a[i]) >= 0x80 || static_cast<unsigned char>(b[i]) >= 0x80) break;
            if (UpperCaseChar(a[i]) != UpperCaseChar(b[i])) return false;
        }
        if (i == a.size()) return true;
    } else if (IsAscii(a) && IsAscii(b)) {
        // ASCII conversion keeps the length, so two ASCII texts of different sizes cannot match.
        return false;
    }
    return UpperCaseLetters(a) == UpperCaseLetters(b);
}

}  // namespace platform
