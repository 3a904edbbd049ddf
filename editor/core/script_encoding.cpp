/*
 * Converts script lines between file bytes and the pane's UTF-8 text. DetectEncoding settles one
 * encoding for a whole file, and DecodeLine and EncodeLine are then given it for each line. UTF-8
 * lines are copied as they are; Latin-1 needs only bit shifts, because its byte values equal the
 * code points U+0000 to U+00FF.
 */
#include "editor/core/script_encoding.h"

namespace editor {

namespace {

// Length of the UTF-8 sequence at `bytes[i]`, 0 when it is not a well-formed one
// (overlong forms, surrogates and values beyond U+10FFFF are refused).
std::size_t SequenceLength(std::string_view bytes, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // These bounds apply to the second byte alone, where overlong forms, surrogates and too large
    // values show. ED A0 80 would be U+D800 and is refused, since A0 exceeds 9F.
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
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + length > bytes.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = SequenceLength(bytes, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

ScriptEncoding DetectEncoding(const std::vector<std::string>& lines) {
    // One malformed line makes the whole file Latin-1; an empty or pure ASCII file counts as
    // UTF-8.
    for (const auto& line : lines)
        if (!IsValidUtf8(line)) return ScriptEncoding::Latin1;
    return ScriptEncoding::Utf8;
}

std::string DecodeLine(std::string_view bytes, ScriptEncoding encoding) {
    if (encoding == ScriptEncoding::Utf8) return std::string(bytes);
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            // Byte E9 becomes C3 A9: the top two bits go into the lead byte, the low six into the
            // second.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

std::optional<std::string> EncodeLine(std::string_view utf8, ScriptEncoding encoding) {
    if (encoding == ScriptEncoding::Utf8) return std::string(utf8);
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            bytes += utf8[i];
        } else if ((lead == 0xC2 || lead == 0xC3) && i + 1 < utf8.size()) {
            // The reverse step: C3 A9 gives C0 | 29 = E9. C2 and C3 are the only leads for U+0080
            // to U+00FF.
            bytes += static_cast<char>(((lead & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

}  // namespace editor
