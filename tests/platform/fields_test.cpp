/*
 * Checks string helpers that count, read and set separated fields, replace text without regard to
 * case, and build a file name from a name and a mask. The helpers are called with plain values and
 * their results compared, so no state passes from one test to the next. The larger sets of rules
 * are tables walked by one loop, with the row's text or name in the failure message; a new rule
 * there is one more row.
 */
#include "platform/fields.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FieldCount, CountsSeparatorsAfterTrailingBlanksAreGone) {
    struct Row { const char* text; int expected; };
    // Blanks at the end, a carriage return among them, go before the count: "a|b|  \r" becomes
    // "a|b|", whose two separators make 3 fields. A text with nothing left has 0 fields, while a
    // lone "|" has 2 empty ones.
    for (auto row : std::vector<Row>{{"", 0}, {"   ", 0}, {"a", 1}, {"a|b|", 3},
                                     {"a|b|  \r", 3}, {"  a", 1}, {"|", 2}}) {
        EXPECT_EQ(FieldCount(row.text, '|'), row.expected) << row.text;
    }
}

TEST(GetField, ReturnsFieldsAsTheyStand) {
    EXPECT_EQ(GetField(2, "a|b|c", '|'), "b");
    EXPECT_EQ(GetField(3, "a|b|c", '|'), "c");
    // Fields count from 1. Number 4 of three and number 0 both give an empty text, so a caller
    // can't tell them from a field that is empty.
    EXPECT_EQ(GetField(4, "a|b|c", '|'), "");
    EXPECT_EQ(GetField(0, "a|b|c", '|'), "");
    EXPECT_EQ(GetField(1, " a |b", '|'), " a ");
    // The separator is itself a blank here. Stripping the end takes "\r \r" away and leaves
    // "a\rb", so field 3 doesn't exist, although the text as written holds a space there.
    EXPECT_EQ(GetField(3, "a\rb\r \r", '\r'), "") << "trailing fields of blanks are out of reach";
}

TEST(SetField, FillsMissingFieldsWithEmptyOnes) {
    const char dot = static_cast<char>(0xB7);
    EXPECT_EQ(SetField(2, "NAME", "x", dot), std::string("NAME") + dot + "x");
    EXPECT_EQ(SetField(3, "a|b", "z", '|'), "a|b|z");
    // Field 4 of a text with one field needs three separators, which leaves fields 2 and 3 empty:
    // "a", "", "", "z".
    EXPECT_EQ(SetField(4, "a", "z", '|'), "a|||z");
    EXPECT_EQ(SetField(1, "a|b", "z", '|'), "z|b");
}

TEST(ReplaceAll, ReplacesCaseInsensitivelyAndSearchesAgainFromTheStart) {
    struct Row { const char* name; const char* text; const char* oldText; const char* newText; const char* expected; };
    // Two ways of searching show in these rows. When the new text doesn't hold the old one, the
    // search begins again at the start: "abab" goes to "baab", "baba" and then "bbaa". When it
    // does hold it, in whatever case, each place is replaced once, since searching the result
    // again would find a match for ever.
    for (auto row : std::vector<Row>{
             {"every occurrence", "%%ALLPAR%% and %%allpar%%", "%%ALLPAR%%", "%%Param1%%", "%%Param1%% and %%Param1%%"},
             {"case of old ignored, new kept", "aXb", "x", "y", "ayb"},
             {"empty old changes nothing", "abc", "", "z", "abc"},
             {"joined text is searched again", "aab", "ab", "b", "b"},
             {"new holding old is replaced once", "xax", "a", "aa", "xaax"},
             {"new holding old in other case", "A-a", "a", "[A]", "[A]-[A]"},
             {"growing text that never holds old", "abab", "ab", "ba", "bbaa"},
             {"no match", "hello", "xyz", "q", "hello"},
         }) {
        EXPECT_EQ(ReplaceAll(row.text, row.oldText, row.newText), row.expected) << row.name;
    }
}

TEST(ReplaceAll, EndsOnLongInputs) {
    std::string text(20000, 'a');
    EXPECT_EQ(ReplaceAll(text, "a", "ab"), [&] {
        std::string r;
        for (int i = 0; i < 20000; ++i) r += "ab";
        return r;
    }());
    // Each replacement shortens the text by one letter, so 19,999 of them follow one another
    // before a single "a" is left.
    EXPECT_EQ(ReplaceAll(text, "aa", "a"), "a");
}

TEST(RenameByMask, BuildsNamesFromMasks) {
    struct Row { const char* name; const char* mask; char wildcard; const char* expected; };
    // A "?" keeps the character at its own position and gives nothing past the end of the name;
    // the wildcard takes the rest from its position on. In "new_*.txt" the four characters "new_"
    // stand in for "repo", so the wildcard adds "rt". Parts are split at dots, and the third part
    // of "a.b.c" is dropped by "*.*". A "*" in the name itself is plain text.
    for (auto row : std::vector<Row>{
             {"report.txt", "*.bak", '*', "report.bak"},
             {"report.txt", "new_*.txt", '*', "new_rt.txt"},
             {"report.txt", "?e?ort.old", '*', "report.old"},
             {"report.txt", " plain . name ", '*', "plain.name"},
             {"a.b.c", "*.*", '*', "a.b"},
             {"report.txt", "@.log", '@', "report.log"},
             {"ab.txt", "????.txt", '*', "ab.txt"},
             {"re*port.txt", "*.x", '*', "re*port.x"},
             // Positions count characters; a byte that is not UTF-8 counts as one.
             {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", "x_*.txt", '*', "x_\xE8\xAA\x9E.txt"},
             {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", "*.bak", '*', "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.bak"},
             {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", "??x.txt", '*', "\xE6\x97\xA5\xE6\x9C\xACx.txt"},
             {"caf\xC3\xA9.txt", "x??" "?.txt", '*', "xaf\xC3\xA9.txt"},
             {"\xC3\xA9t\xC3\xA9.txt", "\xC3\xA9*.txt", '*', "\xC3\xA9t\xC3\xA9.txt"},
             {"caf\xE9.txt", "x_*.txt", '*', "x_f\xE9.txt"},
             {"caf\xE9.txt", "???\xE9?.txt", '*', "caf\xE9.txt"},
         }) {
        EXPECT_EQ(RenameByMask(row.name, row.mask, row.wildcard), row.expected)
            << row.name << " with " << row.mask;
    }
}

}  // namespace
}  // namespace platform
