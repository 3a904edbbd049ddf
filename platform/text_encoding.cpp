/*
 * Picks one encoding for a whole text and converts its lines both ways. Detection comes first, and
 * its result has to go to both decoding and encoding: a Latin-1 byte widened to two bytes shrinks
 * back only under the same choice.
 */
#include "platform/text_encoding.h"

#include "platform/text.h"

#include <algorithm>

namespace platform {

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = Utf8SequenceLength(bytes, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

TextEncoding DetectEncoding(const std::vector<std::string>& lines) {
    // One malformed line decides for all of them; pure ASCII, or no lines, gives Utf8.
    for (const auto& line : lines)
        if (!IsValidUtf8(line)) return TextEncoding::Latin1;
    return TextEncoding::Utf8;
}

std::string DecodeLine(std::string_view bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) return std::string(bytes);
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            // The top two bits go into the first byte and the low six into the second: E9 becomes
            // C3 A9.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

std::string EncodeLine(std::string_view utf8, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) return std::string(utf8);
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = std::max<std::size_t>(1, Utf8SequenceLength(utf8, i));
        // Leads C2 and C3 cover U+0080 to U+00FF, which fit one byte: C3 A9 gives C0 | 29 = E9.
        if (length == 2 && lead <= 0xC3) {
            bytes += static_cast<char>(((lead & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
        } else {
            bytes.append(utf8.substr(i, length));
        }
        i += length;
    }
    return bytes;
}

}  // namespace platform
