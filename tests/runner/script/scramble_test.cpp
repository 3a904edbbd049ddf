// Password values stored scrambled in script files, and restored exactly.
#include "runner/script/scramble.h"

#include <gtest/gtest.h>

#include <set>

namespace runner {
namespace {

// Holds the 256 byte values in ascending order, so that index c holds byte c. The round trip test
// below depends on this when it compares scrambled[c] with c.
std::string AllBytes() {
    std::string text;
    for (int c = 0; c < 256; ++c) text += static_cast<char>(c);
    return text;
}

TEST(ScrambleAlphabets, HaveTheirLengthsAndHoldEachCharacterOnce) {
    EXPECT_EQ(ScrambleAlphabet1.size(), 90u);
    EXPECT_EQ(ScrambleAlphabet2.size(), 8u);
    EXPECT_EQ(ScrambleAlphabet3.size(), 2u);
    // A multiset keeps repeated characters, which lets count() below report a character that
    // stands in two alphabets or twice in one.
    std::multiset<char> all;
    for (auto alphabet : {ScrambleAlphabet1, ScrambleAlphabet2, ScrambleAlphabet3}) all.insert(alphabet.begin(), alphabet.end());
    // The three sizes add up to 100, so 100 distinct characters mean that no character is
    // repeated, within an alphabet or across them.
    EXPECT_EQ(std::set<char>(all.begin(), all.end()).size(), 100u);
    for (int c = 32; c < 127; ++c) EXPECT_EQ(all.count(static_cast<char>(c)), 1u) << "printable " << c;
    // A character is replaced by one from its own alphabet, so bytes missing from all three can't
    // arise from another byte. That keeps line ends out of a stored value and leaves 0xFF free to
    // mark where it begins and ends.
    for (char forbidden : {'\0', '\r', '\n', '\xFF'}) EXPECT_EQ(all.count(forbidden), 0u);
}

TEST(ScrambleText, MirrorsEachAlphabet) {
    EXPECT_EQ(ScrambleText(std::string(1, ScrambleAlphabet1.front())), std::string(1, ScrambleAlphabet1.back()));
    // The character at index i is exchanged for the one at size - 1 - i: in the alphabet of 8,
    // index 1 gives index 6. Applying the same exchange again gives the first character back.
    EXPECT_EQ(ScrambleText(std::string(1, ScrambleAlphabet2[1])), std::string(1, ScrambleAlphabet2[6]));
    EXPECT_EQ(ScrambleText(" "), "\x7F");
    EXPECT_NE(ScrambleText("secret"), "secret");
}

TEST(ScrambleText, EveryByteComesBackAndForbiddenBytesAppearOnlyFromThemselves) {
    const std::string all = AllBytes();
    const std::string scrambled = ScrambleText(all);
    EXPECT_EQ(UnscrambleText(scrambled), all);
    for (int c = 0; c < 256; ++c) {
        // Scrambling replaces byte for byte and keeps the length, so position c of the result is
        // what byte c became.
        const char out = scrambled[c];
        if (out == '\0' || out == '\r' || out == '\n' || out == '\xFF') {
            EXPECT_EQ(out, static_cast<char>(c));
        }
    }
}

TEST(ScrambleText, KeepsUtf8Intact) {
    const std::string password = "p\xC3\xA4ss w\xE2\x82\xAC";  // "päss w€"
    const std::string scrambled = ScrambleText(password);
    // The "p" takes one byte, so the two bytes of "ä" stand at offsets 1 and 2, and both must pass
    // through unchanged.
    EXPECT_EQ(scrambled.substr(1, 2), "\xC3\xA4");
    EXPECT_EQ(UnscrambleText(scrambled), password);
}

TEST(ScrambleScriptLines, RewritesALowerCasePasswordLineWithAQuotedValue) {
    std::vector<std::string> lines = {"  password = \"abc\"  "};
    ScrambleScriptLines(lines);
    // The literal is split after \xFF because a, b and c are hex digits and would be read as part
    // of the escape. The length is 10 for Password=", then 1 + 3 + 1 for the marked value and 1
    // for the closing quote: 16.
    ASSERT_EQ(lines[0].size(), std::string("Password=\"\xFF" "abc\xFF\"").size());
    EXPECT_EQ(lines[0].substr(0, 11), "Password=\"\xFF");
    EXPECT_EQ(lines[0].substr(14), "\xFF\"");
    EXPECT_NE(lines[0].substr(11, 3), "abc");
    // Restoring removes the markers but doesn't bring back the line's first spelling: the blanks
    // and the lower case name are gone for good.
    UnscrambleScriptLines(lines, 0);
    EXPECT_EQ(lines[0], "Password=\"abc\"");
}

TEST(ScrambleScriptLines, FollowsTheLineRules) {
    std::vector<std::string> lines = {
        "PASSWORD secret",           // no "=": unchanged
        "Password=\"\"",             // empty value: two markers
        "PASSWORDX=abc",             // only the first 8 letters are tested
        "DialLoginPassword=dial",
        "PROXYPASSWORD=abc",         // not scrambled
        "ZIPPASSWORD abc",
        "Password=a\xFF" "b",        // cannot be stored: stays as it is
        "; Password=abc",
    };
    const auto before = lines;
    ScrambleScriptLines(lines);
    EXPECT_EQ(lines[0], before[0]);
    EXPECT_EQ(lines[1], "Password=\"\xFF\xFF\"");
    // The whole name up to "=" is replaced by the standard one, so the X of PASSWORDX is lost.
    EXPECT_EQ(lines[2].substr(0, 11), "Password=\"\xFF");
    EXPECT_EQ(lines[3].substr(0, 20), "DialLoginPassword=\"\xFF");
    for (int i : {4, 5, 6, 7}) EXPECT_EQ(lines[i], before[i]) << i;
    UnscrambleScriptLines(lines, 0);
    EXPECT_EQ(lines[1], "Password=\"\"");
    EXPECT_EQ(lines[2], "Password=\"abc\"");
    EXPECT_EQ(lines[3], "DialLoginPassword=\"dial\"");
}

TEST(ScrambleScriptLines, KeepsWhatTheSettingCommandReads) {
    // Quotes come off only as a pair, so a lone quote stays part of the password.
    std::vector<std::string> lines = {"Password=ab\"", "Password=\"ab", "Password=  x y  "};
    ScrambleScriptLines(lines);
    UnscrambleScriptLines(lines, 0);
    // The value ab" is wrapped in a new pair of quotes, hence two quotes at the end. Reading takes
    // off the outer pair only and finds ab" again.
    EXPECT_EQ(lines[0], "Password=\"ab\"\"");
    EXPECT_EQ(lines[1], "Password=\"\"ab\"");
    EXPECT_EQ(lines[2], "Password=\"x y\"");
}

TEST(UnscrambleScriptLines, RestoresOnlyTheFirstCompletePairFromTheFirstIndex) {
    const std::string a = ScrambleText("one"), b = ScrambleText("two");
    std::vector<std::string> lines = {
        "Password=\"\xFF" + a + "\xFF\"",
        "X \xFF" + a + "\xFF and \xFF" + b + "\xFF",
        "single \xFF marker",
    };
    auto copy = lines;
    UnscrambleScriptLines(copy, 1);
    EXPECT_EQ(copy[0], lines[0]);
    // After the first pair is restored the rest of the line isn't searched again, so the second
    // value keeps its markers and its scrambled text.
    EXPECT_EQ(copy[1], "X one and \xFF" + b + "\xFF");
    EXPECT_EQ(copy[2], lines[2]);
}

}  // namespace
}  // namespace runner
