/*
 * Checks MatchesWildcard in two ways. A table states the expected answer for chosen names and
 * patterns, including long texts, embedded NULs and multi-byte letters. A second test builds all
 * short texts over a small alphabet with AllTexts and compares each answer with ReferenceMatch, a
 * slow but simple recursive definition.
 */
#include "ftpclient/listing/wildcard.h"

#include "listing_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ftpclient::MatchesWildcard;

struct WildcardRow {
    const char* rule;
    // A std::string rather than a char pointer, so that a row can hold a NUL; such a row must pass
    // the length, or the text would end at the NUL.
    std::string name;
    std::string pattern;
    bool matches;
};

// One closing star matches even nothing, but of two closing stars the first needs a character:
// "abc**" fails on "abc" and matches "abcd". When adding bytes as \x escapes, mind that an escape
// swallows any hex digits after it, so a letter from a to f must not follow directly.
const WildcardRow kWildcardRows[] = {
    {"StarMatchesAll", "abc", "*", true},
    {"PrefixStar", "abc", "a*", true},
    {"StarSuffix", "abc", "*c", true},
    {"QuestionInside", "abc", "a?c", true},
    {"ThreeQuestions", "abc", "???", true},
    {"StarMatchesNothingAtEnd", "abc", "abc*", true},
    {"TooShortPattern", "abc", "ab", false},
    {"QuestionNeedsACharacter", "abc", "abc?", false},
    {"TwoClosingStarsNeedACharacter", "abc", "abc**", false},
    {"TwoClosingStarsTakeOneCharacter", "abcd", "abc**", true},
    {"CaseSensitive", "abc", "ABC", false},
    {"EmptyNameStar", "", "*", true},
    {"EmptyNameQuestion", "", "?", false},
    {"EmptyNameDoubleStar", "", "**", false},
    {"EmptyNameEmptyPattern", "", "", true},
    {"EmptyPatternOnlyEmptyName", "a", "", false},
    {"InnerStarsMatchNothing", "ab", "a**b", true},
    {"StarInNameIsLiteral", "a*c", "a*c", true},
    {"ExtensionMask", "notes.txt", "*.txt", true},
    {"ExtensionMaskCase", "A.TXT", "*.txt", false},
    {"LinkNameWithTarget", "latest -> release-2", "rel*", false},
    {"LinkNameMatchesItsOwnName", "latest -> release-2", "lat*", true},
    {"BacktrackAfterPartialMatch", "aaab", "*aab", true},
    {"NoEscapeCharacter", "a\\b", "a\\?", true},
    {"LongerThan255", std::string(300, 'x') + "y", std::string(290, '?') + "*y", true},
    {"LongerThan255NoMatch", std::string(300, 'x'), std::string(301, '?'), false},
    {"PathologicalMaskNoMatch", std::string(200000, 'a'), "*a*a*a*a*a*a*a*a*a*a*b", false},
    {"PathologicalMaskMatch", std::string(200000, 'a') + "b", "*a*a*a*a*a*a*a*a*a*a*b", true},
    {"ManyStarsLongName", std::string(100000, 'a'), std::string(5000, '*') + "b", false},
    {"EmbeddedNulIsACharacter", std::string("a\0b", 3), std::string("a\0?", 3), true},
    // "?" is one character: a UTF-8 letter whole, any other byte alone (Latin-1).
    {"QuestionTakesAUtf8Letter", "caf\xC3\xA9.txt", "caf?.txt", true},
    {"QuestionsCountLetters", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", "???.txt", true},
    {"TooFewQuestionsForLetters", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", "??.txt", false},
    {"TooManyQuestionsForLetters", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", "????.txt", false},
    {"QuestionTakesALatin1Byte", "caf\xE9.txt", "caf?.txt", true},
    {"InvalidBytesCountOneByOne", "\xE9\xE9", "??", true},
    {"StarThenQuestionTakeLetters", "\xC3\xA9x", "*?x", true},
    {"StarThenTwoQuestionsNeedTwoLetters", "\xC3\xA9", "*??", false},
    {"ALoneLeadByteIsNoLetterStart", "\xC3\xA9t\xC3\xA9", "\xC3*", false},
    {"ALoneContinuationByteIsNoLetterEnd", "\xC3\xA9", "*\xA9", false},
    {"LettersMatchThemselves", "\xC3\xA9t\xC3\xA9", "*t\xC3\xA9", true},
};

class Wildcard : public ::testing::TestWithParam<WildcardRow> {};

TEST_P(Wildcard, MatchesAsExpected) {
    EXPECT_EQ(MatchesWildcard(GetParam().name, GetParam().pattern), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Rows, Wildcard, ::testing::ValuesIn(kWildcardRows), listing_test::RuleName());

// The plain recursive definition, exponential on some inputs: fine for short texts.
bool ReferenceMatch(const char* name, const char* pattern) {
    // Must come before the test for an empty name: "*" matches "", whereas "**" passes this line,
    // reaches the next one with the name used up and fails.
    if (pattern[0] == '*' && pattern[1] == '\0') return true;
    if (*name == '\0') return *pattern == '\0';
    // The star either stands for nothing and is dropped, or takes one character and stays for
    // more.
    if (*pattern == '*') return ReferenceMatch(name, pattern + 1) || ReferenceMatch(name + 1, pattern);
    // Compares single bytes, so the definition holds only for texts whose characters are one byte
    // each, as in the alphabets used below.
    if (*pattern == '?' || *pattern == *name) return ReferenceMatch(name + 1, pattern + 1);
    return false;
}

// Replaces out with every text of up to maxLength characters, the empty one included, shortest
// first. For "ab*" and 6 that is 1 + 3 + 9 + ... + 729 = 1093 texts.
void AllTexts(const std::string& alphabet, std::size_t maxLength, std::vector<std::string>& out) {
    out.assign(1, "");
    for (std::size_t begin = 0, length = 1; length <= maxLength; ++length) {
        // Fixed before the loop, because push_back moves the end while the texts are being
        // extended.
        std::size_t end = out.size();
        for (std::size_t i = begin; i < end; ++i)
            for (char c : alphabet) out.push_back(out[i] + c);
        // The next round extends only the texts just added, so none appears twice: with three
        // letters, round two starts from indexes 1 to 3.
        begin = end;
    }
}

TEST(Wildcard, AgreesWithTheRecursiveDefinitionOnAllShortTexts) {
    std::vector<std::string> names, patterns;
    AllTexts("ab*", 6, names);
    AllTexts("ab*?", 5, patterns);
    for (const auto& pattern : patterns)
        for (const auto& name : names)
            ASSERT_EQ(MatchesWildcard(name, pattern), ReferenceMatch(name.c_str(), pattern.c_str()))
                << "name '" << name << "' pattern '" << pattern << "'";
}

}  // namespace
