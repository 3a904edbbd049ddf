/*
 * Compares, trims and measures byte strings without consulting the locale. Case folding goes
 * through two helpers that map one byte to one byte, so lengths never change. Measuring characters
 * rests on one UTF-8 check: counting and cutting step by the length it finds, or by a single byte
 * where it finds none, and so get through mixed or broken text.
 */
#include "platform/text.h"

#include <algorithm>

namespace platform {

namespace {
// Without the cast, bytes from 0x80 up would be negative where char is signed, and trimming would
// eat UTF-8 letters.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
}  // namespace

std::string TrimLeft(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && IsBlankOrControl(text[first])) ++first;
    return std::string(text.substr(first));
}

std::string TrimRight(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && IsBlankOrControl(text[end - 1])) --end;
    return std::string(text.substr(0, end));
}

// The result points into the caller's bytes and must not outlive them.
std::string_view TrimView(std::string_view text) {
    std::size_t first = 0, end = text.size();
    while (first < end && IsBlankOrControl(text[first])) ++first;
    while (end > first && IsBlankOrControl(text[end - 1])) --end;
    return text.substr(first, end - first);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

std::string UpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = Upper(c);
    return result;
}

std::string LowerCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = Lower(c);
    return result;
}

char UpperCaseChar(char c) { return Upper(c); }
char LowerCaseChar(char c) { return Lower(c); }

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from) {
    // An empty needle is never found, whereas StartsWithText accepts an empty prefix.
    if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && Upper(text[i + k]) == Upper(needle[k])) ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

// The index must be below the size, since the lead byte is read unchecked. That byte fixes the
// length and may narrow the range of the second one.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // These bounds hold for the second byte only. E0 needs at least A0 and F0 at least 90, which
    // rules out overlong forms; ED stops at 9F, before the surrogates, and F4 at 8F, the end of
    // Unicode.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused here, before its missing bytes would be
    // read.
    if (i + length > bytes.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

// Never 0, so the loops that advance by it always end.
std::size_t CharacterLength(std::string_view bytes, std::size_t i) {
    const std::size_t length = Utf8SequenceLength(bytes, i);
    return length == 0 ? 1 : length;
}

std::size_t CharacterCount(std::string_view bytes) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < bytes.size(); i += CharacterLength(bytes, i)) ++count;
    return count;
}

// For the bytes 61 C3 A9 62 and two characters, the offset goes from 0 to 1 to 3.
std::size_t CharacterOffset(std::string_view bytes, std::size_t characters) {
    std::size_t i = 0;
    for (; i < bytes.size() && characters > 0; --characters) i += CharacterLength(bytes, i);
    return std::min(i, bytes.size());
}

// For the bytes 61 C3 A9 62 and a limit of 2, the second character would end at 3, so the result
// is 1.
std::size_t WholeCharactersWithin(std::string_view bytes, std::size_t limit) {
    std::size_t end = 0;
    while (end < bytes.size() && end + CharacterLength(bytes, end) <= limit) end += CharacterLength(bytes, end);
    return end;
}

bool DropUtf8ByteOrderMark(std::string& fileBytes) {
    if (!std::string_view(fileBytes).starts_with(kUtf8ByteOrderMark)) return false;
    fileBytes.erase(0, kUtf8ByteOrderMark.size());
    return true;
}

}  // namespace platform
