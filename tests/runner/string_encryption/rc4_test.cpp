// RC4 known answers (the classic test texts and RFC 6229's key streams), the key filter and the
// key-length rule of "ENCRYPTSTRING".
#include "platform/exception.h"
#include "runner/system/rc4.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

using runner::RC4String;

// Gives two lower-case digits a byte, so 0x0A becomes "0a". The loop variable is unsigned because
// a plain char of 0xBB may be negative and print as "ffffffbb", which the three-byte buffer would
// cut to "ff".
std::string Hex(std::string_view bytes) {
    std::string hex;
    char pair[3];
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        hex += pair;
    }
    return hex;
}

struct KnownAnswer {
    const char* rule;
    std::string key;
    std::string text;
    std::string hex;
};

// The last two keyed rows with "Hello, world" share one result: the blank and the '!' each turn
// into the character '0', so the key keeps its seven bytes and is not shortened.
TEST(RC4, StringsGiveTheKnownAnswers) {
    const std::vector<KnownAnswer> rows{
        {"three-byte key", "Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"four-byte key", "Wiki", "pedia", "1021bf0420"},
        {"text with blanks", "Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
        {"key bytes outside 0-9, A-Z, a-z count as 0", "My Key!", "Hello, world", "fb2278e0dfb82c4abb0577b1"},
        {"the same with the zeros written out", "My0Key0", "Hello, world", "fb2278e0dfb82c4abb0577b1"},
        {"an empty text gives an empty result", "Key", "", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(Hex(RC4String(row.text, row.key)), row.hex) << row.rule;
}

// These keys go straight to RC4Init, since the filter in RC4String would turn bytes such as 1 or 2
// into '0'.
TEST(RC4, KeyStreamsOfBinaryKeysMatchRfc6229) {
    const std::vector<std::pair<std::vector<std::uint8_t>, std::string>> rows{
        {{1, 2, 3, 4, 5}, "b2396305f03dc027ccc3524a0a1118a8"},
        {{1, 2, 3, 4, 5, 6, 7, 8}, "97ab8a1bf0afb96132f2f67258da15a8"},
    };
    for (const auto& [key, hex] : rows) {
        runner::TRC4State state;
        runner::RC4Init(state, key.data(), key.size());
        // RC4 XORs the text with its key stream, so sixteen zero bytes come out as the stream
        // itself, 32 hex digits.
        std::string zeros(16, '\0'), stream(16, '\0');
        runner::RC4Crypt(state, reinterpret_cast<const std::uint8_t*>(zeros.data()),
                         reinterpret_cast<std::uint8_t*>(stream.data()), zeros.size());
        EXPECT_EQ(Hex(stream), hex);
    }
}

TEST(RC4, ResetRestoresTheScheduledPermutationAndBurnOverwritesAll) {
    // Spelled as single characters so that sizeof is 3; a string literal would add its closing
    // zero to the key.
    const std::uint8_t key[] = {'K', 'e', 'y'};
    runner::TRC4State state;
    runner::RC4Init(state, key, sizeof key);
    // A copy, taken before RC4Crypt changes the permutation as it runs.
    const auto scheduled = state.permutation;
    std::uint8_t in[4] = {}, out[4];
    runner::RC4Crypt(state, in, out, sizeof in);
    EXPECT_NE(state.permutation, scheduled);
    runner::RC4Reset(state);
    EXPECT_EQ(state.permutation, scheduled);
    runner::RC4Burn(state);
    for (auto byte : state.permutation) EXPECT_EQ(byte, 0xFF);
    for (auto byte : state.saved) EXPECT_EQ(byte, 0xFF);
}

TEST(RC4, ApplyingTwiceGivesEveryByteBack) {
    std::string text;
    // 7 is odd, so any 256 steps in a row yield every byte value once, zero included; a result cut
    // at a zero byte would fail the size check.
    for (int i = 0; i < 20000; ++i) text += static_cast<char>(i * 7);
    const std::string once = RC4String(text, "Secret");
    EXPECT_EQ(once.size(), text.size());
    EXPECT_EQ(RC4String(once, "Secret"), text);
}

TEST(RC4, KeysOutsideOneTo256BytesAreRefused) {
    struct Row {
        const char* rule;
        std::string text, key;
    };
    const std::vector<Row> rows{
        {"empty key", "text", ""},
        {"empty key, even for an empty text", "", ""},
        {"257 bytes", "text", std::string(257, 'k')},
    };
    for (const auto& [rule, text, key] : rows) {
        try {
            (void)RC4String(text, key);
            // Reached only when nothing was thrown.
            ADD_FAILURE() << rule;
        } catch (const platform::Exception& error) {
            EXPECT_STREQ(error.what(), "RC4: Invalid key length") << rule;
        }
    }
    // The longest key allowed, one byte below the refused 257.
    EXPECT_EQ(RC4String("text", std::string(256, 'k')).size(), 4u);
}

}  // namespace
