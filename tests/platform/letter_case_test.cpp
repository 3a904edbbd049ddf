// Letter case as a UTF-8 locale converts it, with the process itself under the C locale.
#include "platform/letter_case.h"

#include <gtest/gtest.h>

#include <clocale>

namespace platform {
namespace {

// Both results are made from the text, not from each other, since a conversion may have no way
// back: dotless i becomes "I" in upper case, while its lower case is itself.
struct CaseRow {
    const char* rule;
    std::string text, upper, lower;
};

TEST(LetterCase, ConvertsEveryLetterAsTheUtf8LocaleDoes) {
    std::setlocale(LC_ALL, "C");  // as cron starts programs
    // The length in bytes may change, so a result can't be written over its source byte by byte:
    // dotless i goes from two bytes to one, and the Kelvin sign from three to one. Bytes that are
    // not valid UTF-8 pass unchanged, and the text after them is still converted: "\xC3" "a"
    // becomes "\xC3" "A", so the stray lead byte must not swallow the letter.
    const std::vector<CaseRow> rows = {
        {"German umlauts", "ärger Ärger", "ÄRGER ÄRGER", "ärger ärger"},
        {"French accents", "éa É", "ÉA É", "éa é"},
        {"sharp s stays as the C library leaves it", "straße", "STRAßE", "straße"},
        {"Cyrillic", "Привет", "ПРИВЕТ", "привет"},
        {"Greek, final sigma too", "Όδος", "ΌΔΟΣ", "όδος"},
        {"a letter that shrinks: dotless i", "ı", "I", "ı"},
        {"Kelvin sign lowers to ASCII", "\u212A", "\u212A", "k"},
        {"a four-byte letter", "\U00010428", "\U00010400", "\U00010428"},
        {"signs and CJK have no case", "シート·1", "シート·1", "シート·1"},
        // Unchanged: ASCII, and bytes that are no UTF-8 keep the byte rule.
        {"ASCII", "Mixed Case 123", "MIXED CASE 123", "mixed case 123"},
        {"Latin-1 bytes", "Gr\xF6\xDF" "e", "GR\xF6\xDF" "E", "gr\xF6\xDF" "e"},
        {"a lone lead byte before an ASCII letter", "\xC3" "a", "\xC3" "A", "\xC3" "a"},
        {"a cut sequence at the end", "a\xC3", "A\xC3", "a\xC3"},
        {"an overlong form", "\xC0\xA1x", "\xC0\xA1X", "\xC0\xA1x"},
        {"empty", "", "", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(UpperCaseLetters(row.text), row.upper) << row.rule;
        EXPECT_EQ(LowerCaseLetters(row.text), row.lower) << row.rule;
    }
}

struct SameRow {
    const char* rule;
    std::string a, b;
    bool same;
};

TEST(LetterCase, SameLettersComparesInUpperCase) {
    std::setlocale(LC_ALL, "C");
    // Comparing in upper case decides the odd rows. Dotless i and "i" both become "I" and are the
    // same, although their lower cases differ. Sharp s has no other upper case here, so it doesn't
    // match "SS".
    const std::vector<SameRow> rows = {
        {"umlaut in either case", "Ä", "ä", true},
        {"accent inside a name", "café_1", "CAFÉ_1", true},
        {"different letters", "ä", "ö", false},
        {"sharp s is not SS", "straße", "STRASSE", false},
        {"dotless i uppercases to I", "ı", "i", true},
        {"a longer name", "äb", "äbc", false},
        // Unchanged: ASCII in any case, and bytes that are no UTF-8 as they are.
        {"ASCII in any case", "Count_1", "cOUNT_1", true},
        {"ASCII that differs", "count", "counts", false},
        {"Latin-1 bytes compare as they are", "\xE4", "\xC4", false},
        {"the same Latin-1 bytes", "\xE4x", "\xE4X", true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SameLetters(row.a, row.b), row.same) << row.rule;
        // Asked both ways round, because a comparison that stops at the end of its first text
        // would call "äb" and "äbc" the same in one order and not in the other.
        EXPECT_EQ(SameLetters(row.b, row.a), row.same) << row.rule;
    }
}

struct LetterRow {
    const char* rule;
    char32_t letter, upper, lower;
};

// One character at a time, as the editor's search compares letters.
TEST(LetterCase, OneLetterConvertsAsItsTextDoes) {
    std::setlocale(LC_ALL, "C");
    // Letters are whole code points here, so one letter gives exactly one, and the changes of
    // length seen in UTF-8 text play no part.
    const std::vector<LetterRow> rows = {
        {"ASCII", U'g', U'G', U'g'},
        {"German umlaut", U'\u00E4', U'\u00C4', U'\u00E4'},
        {"Cyrillic", U'\u041F', U'\u041F', U'\u043F'},
        {"dotless i uppercases to ASCII", U'\u0131', U'I', U'\u0131'},
        {"a four-byte letter", U'\U00010428', U'\U00010400', U'\U00010428'},
        {"no case", U'\u30B7', U'\u30B7', U'\u30B7'},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(LetterInCase(row.letter, LetterCase::Upper), row.upper) << row.rule;
        EXPECT_EQ(LetterInCase(row.letter, LetterCase::Lower), row.lower) << row.rule;
    }
}

}  // namespace
}  // namespace platform
