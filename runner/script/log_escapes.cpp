/*
 * Copies a text byte by byte and writes the bytes picked by a test as hex escapes; the two public
 * functions differ only in that test.
 */
#include "runner/script/log_escapes.h"

namespace runner {

namespace {

template <typename Escaped>
std::string Escape(std::string_view text, Escaped escaped) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        // char may be signed, and a byte of 128 or more would then give a negative index into
        // kHex.
        const auto byte = static_cast<unsigned char>(c);
        if (!escaped(byte)) {
            result += c;
            continue;
        }
        result += "\\x";
        // A line feed, 10, splits into 0 and 10 and is written as \x0A.
        result += kHex[byte >> 4];
        result += kHex[byte & 15];
    }
    return result;
}

}  // namespace

std::string EscapeControls(std::string_view text) {
    return Escape(text, [](unsigned char byte) { return byte < 32 || byte == 127; });
}

std::string EscapeLineBreaks(std::string_view text) {
    return Escape(text, [](unsigned char byte) { return byte == '\r' || byte == '\n'; });
}

}  // namespace runner
