/*
 * Checks which byte strings count as valid UTF-8 and how lines pass between Latin-1 and UTF-8.
 * Decoding must turn each byte from 1 to 255 into valid UTF-8, and encoding must give the same
 * byte back.
 */
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace {

TEST(TextEncoding, Utf8Validity) {
    struct Row {
        const char* rule;
        std::string bytes;
        bool valid;
    };
    const std::vector<Row> rows = {
        {"ascii", "Host=\"x\"", true},
        {"two_byte_sequence", "\xC3\xBC", true},
        {"three_byte_sequence", "\xE2\x82\xAC", true},
        {"four_byte_sequence", "\xF0\x9F\x98\x80", true},
        {"latin1_byte_alone", "\xFC", false},
        {"scramble_marker_never_utf8", "\xFF", false},
        {"overlong_slash", "\xC0\xAF", false},
        {"surrogate_half", "\xED\xA0\x80", false},
        {"beyond_unicode", "\xF4\x90\x80\x80", false},
        {"truncated_sequence", "\xE2\x82", false},
        {"stray_continuation", "\x80", false},
    };
    for (const auto& row : rows) EXPECT_EQ(platform::IsValidUtf8(row.bytes), row.valid) << row.rule;
}

TEST(TextEncoding, LatinOneConversions) {
    for (int byte = 1; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        const std::string shown = platform::DecodeLine(one, platform::TextEncoding::Latin1);
        EXPECT_TRUE(platform::IsValidUtf8(shown)) << byte;
        EXPECT_EQ(platform::EncodeLine(shown, platform::TextEncoding::Latin1), one) << byte;
    }
    // Each character is converted by itself: C3 BC is U+00FC and shrinks to the byte FC, while E2
    // 82 AC is U+20AC, above FF, and keeps its three bytes. One line can thus mix both encodings.
    EXPECT_EQ(platform::EncodeLine("\xE2\x82\xAC \xC3\xBC", platform::TextEncoding::Latin1), "\xE2\x82\xAC \xFC")
        << "euro_sign_does_not_fit_latin1_and_is_written_as_utf8";
}

}  // namespace
