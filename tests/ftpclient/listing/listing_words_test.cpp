/*
 * Checks the small text helpers that pick words, numbers and names out of a listing line. Each
 * table row already holds the result of a call next to the expected value, so the helpers run
 * while the tables are built, before the test bodies, which only compare the two. Text results go
 * through WordRow and numeric ones through NumberRow, where -1 stands for no value, except for
 * LastIndexOf, which gives 0.
 */
#include "ftpclient/listing/listing_words.h"

#include "listing_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace ftpclient;

struct WordRow {
    const char* rule;
    // Owned text, because some rows pass a temporary string whose characters are gone once the
    // table is built.
    std::string actual;
    std::string expected;
};

// Word indexes count from 0. ListingWord trims the line first, so word 0 of " a " is "a".
// WordsFrom does not: the leading blank of " a b" is a separator with an empty word 0 before it,
// which makes "a" word 1. Its last argument chooses between one word (true) and the rest of the
// line (false). TextAfterWord looks for plain characters, not whole words, so "2001" is found
// inside "12001"; when nothing is found, as many characters as the word has are cut from the
// front, and "abcdef" without "xy" leaves "cdef".
std::vector<WordRow> WordRows() {
    return {
        {"ListingWordFirst", ListingWord("a  b c", 0), "a"},
        {"ListingWordCollapsesBlankRuns", ListingWord("a  b c", 1), "b"},
        // The last word reads as itself, no longer as an empty text.
        {"ListingWordLastReadsAsItself", ListingWord("a  b c", 2), "c"},
        {"ListingWordLastBeforeTrailingBlanks", ListingWord("a b c  ", 2), "c"},
        {"ListingWordOnlyWord", ListingWord(" a ", 0), "a"},
        {"ListingWordBeyondEndEmpty", ListingWord("a b", 5), ""},
        {"ListingWordJustBeyondEndEmpty", ListingWord("a b", 2), ""},
        {"ListingWordOfBlankLineEmpty", ListingWord("   ", 0), ""},
        {"ListingWordTrimsFirst", ListingWord("   a b ", 0), "a"},
        {"ListingWordTabIsNoSeparator", ListingWord("a\tb c", 0), "a\tb"},
        {"WordsFromReturnsLastWord", WordsFrom("a  b c", 2, true), "c"},
        {"WordsFromRest", WordsFrom("a  b c d", 1, false), "b c d"},
        {"WordsFromLeadingBlankIsFirstSeparator", WordsFrom(" a b", 1, true), "a"},
        {"WordsFromZeroWithLeadingBlankIsEmpty", WordsFrom(" a b", 0, true), ""},
        {"WordsFromRunsOutEmpty", WordsFrom("a b", 3, true), ""},
        {"TextAfterWord", TextAfterWord("-rw 1 u g 5 Jan 1 2001 my file", "2001"), "my file"},
        {"TextAfterWordFirstOccurrence", TextAfterWord("12001 Jan 1 2001 my file", "2001"), "Jan 1 2001 my file"},
        {"TextAfterEmptyWordIsWholeLine", TextAfterWord("  a b  ", ""), "a b"},
        {"TextAfterMissingWordCutsItsLength", TextAfterWord("abcdef", "xy"), "cdef"},
        {"TextAfterWordAtEnd", TextAfterWord("a b", "b"), ""},
        {"StripLinkTarget", StripLinkTarget("latest -> release-2"), "latest"},
        {"StripLinkTargetWithoutArrowTrims", StripLinkTarget(" plain "), "plain"},
        {"StripLinkTargetLongTargetGoesWhole", StripLinkTarget("a -> " + std::string(2000, 'x')), "a"},
    };
}

class WordFunctions : public ::testing::TestWithParam<WordRow> {};
TEST_P(WordFunctions, GiveTheExpectedText) { EXPECT_EQ(GetParam().actual, GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Rows, WordFunctions, ::testing::ValuesIn(WordRows()), listing_test::RuleName());

struct NumberRow {
    const char* rule;
    // Wide enough for all results, as 12345678901 in the table does not fit in 32 bits.
    long long actual;
    long long expected;
};

// LastIndexOf counts from 1, so that 0 can mean not found: the last blank of "a b c" is at 4.
// WordToInt needs the whole word to be a number that fits, so "10x" and "99999999999" both give
// -1. GroupedInt64Of accepts one kind of separator, a first group of at most three digits and
// exactly three digits in each later group; "1234,567" and "1,23" therefore have no value, and
// value_or turns that into -1.
std::vector<NumberRow> NumberRows() {
    return {
        {"WordToInt", WordToInt("Jan 10 1999", 1), 10},
        {"WordToIntNotANumber", WordToInt("Jan 10x 1999", 1), -1},
        {"WordToIntMissingWord", WordToInt("Jan", 2), -1},
        {"WordToIntOverflow", WordToInt("99999999999", 0), -1},
        {"WordToIntPlusSign", WordToInt("+7", 0), 7},
        {"LastIndexOfBlank", static_cast<long long>(LastIndexOf(" ", "a b c")), 4},
        {"LastIndexOfInEmptyText", static_cast<long long>(LastIndexOf(" ", "")), 0},
        {"LastIndexOfMissing", static_cast<long long>(LastIndexOf("x", "abc")), 0},
        {"LastIndexOfLongerPart", static_cast<long long>(LastIndexOf("bc", "abcbc")), 4},
        {"MonthNumberLowerCase", MonthNumber("jan"), 1},
        {"MonthNumberUpperCase", MonthNumber("JAN"), 1},
        {"MonthNumberDec", MonthNumber("Dec"), 12},
        {"MonthNumberLongNameIsNone", MonthNumber("Janvier"), -1},
        {"MonthNumberEmptyIsNone", MonthNumber(""), -1},
        {"GroupedByCommas", GroupedInt64Of("1,234,567").value_or(-1), 1234567},
        {"GroupedByDotsBeyond32Bits", GroupedInt64Of("12.345.678.901").value_or(-1), 12345678901},
        {"GroupedPlainNumber", GroupedInt64Of("987").value_or(-1), 987},
        {"GroupedFirstGroupOfFourIsNone", GroupedInt64Of("1234,567").value_or(-1), -1},
        {"GroupedShortGroupIsNone", GroupedInt64Of("1,23").value_or(-1), -1},
        {"GroupedMixedSeparatorsIsNone", GroupedInt64Of("1,234.567").value_or(-1), -1},
        {"GroupedTrailingSeparatorIsNone", GroupedInt64Of("1,234,").value_or(-1), -1},
    };
}

class NumberFunctions : public ::testing::TestWithParam<NumberRow> {};
TEST_P(NumberFunctions, GiveTheExpectedNumber) { EXPECT_EQ(GetParam().actual, GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Rows, NumberFunctions, ::testing::ValuesIn(NumberRows()), listing_test::RuleName());

}  // namespace
