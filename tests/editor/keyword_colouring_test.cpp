/*
 * Checks how the editor colours a script line: ColourLine turns the text into ranges with a
 * format, using a keyword list derived from the one the syntax check uses. The tests pin both the
 * ranges and the relation between the two lists, entry by entry and in the same order. An empty
 * result has a meaning of its own, namely that the line keeps the formatting it has.
 */
#include "editor/core/keyword_colouring.h"
#include "editor/core/syntax_check.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace editor {
// Readable failures.
std::ostream& operator<<(std::ostream& out, const ColourRange& r) {
    // This operator sits in namespace editor because gtest finds it there through the argument's
    // type; otherwise a failure would show the range as raw bytes.
    return out << '{' << r.start << ',' << r.length << ',' << static_cast<int>(r.format) << '}';
}
}  // namespace editor

namespace {

using editor::ColourRange;
using editor::LineFormat;


// The ranges are listed from left to right as start, length and format.
struct ColourRow {
    std::string rule;
    std::string line;
    std::vector<ColourRange> ranges;
};

constexpr auto kRed = LineFormat::Comment;
constexpr auto kBlue = LineFormat::Keyword;
constexpr auto kPlain = LineFormat::WindowText;

TEST(KeywordColouring, RangesOfALine) {
    // A keyword matches by its beginning, so "IF", listed without its blank, also colours "IFFY",
    // while "GET " keeps its blank and leaves "GETX" alone. Longer keywords must win over shorter
    // ones: "GETIFNEWER a" gives 10, not the 8 of GETIFNEW. The plain rest is listed even when it
    // is empty, as {9, 0} after "  connect".
    const std::vector<ColourRow> rows{
        {"empty line keeps its formatting", "", {}},
        {"blank line keeps its formatting", "   \t ", {}},
        {"line without keyword keeps its formatting", "hello world", {}},
        {"comment is red from the first column", "  ; note", {{0, 8, kRed}}},
        {"label from its colon, rest plain", "  :Jump1  ", {{2, 6, kBlue}, {8, 2, kPlain}}},
        {"HOST= highlights 4", "HOST=\"x\"", {{0, 4, kBlue}, {4, 4, kPlain}}},
        {"REMOTE-EXISTS( highlights 13", "REMOTE-EXISTS(a)", {{0, 13, kBlue}, {13, 3, kPlain}}},
        {"GET highlights 3", "GET \"a\"", {{0, 3, kBlue}, {3, 4, kPlain}}},
        {"ADDBUTTON highlights 9", "ADDBUTTON x", {{0, 9, kBlue}, {9, 2, kPlain}}},
        {"GETTREENEW whole word", "GETTREENEW a", {{0, 10, kBlue}, {10, 2, kPlain}}},
        {"SENDTREENEW whole word", "SENDTREENEW a", {{0, 11, kBlue}, {11, 2, kPlain}}},
        {"GETIFNEWER highlights 10", "GETIFNEWER a", {{0, 10, kBlue}, {10, 2, kPlain}}},
        {"GETIFNEW highlights 8", "GETIFNEW a", {{0, 8, kBlue}, {8, 2, kPlain}}},
        {"IF colours longer words", "IFFY", {{0, 2, kBlue}, {2, 2, kPlain}}},
        {"LET colours longer words", "LETTER", {{0, 3, kBlue}, {3, 3, kPlain}}},
        {"GOTO colours longer words", "GOTOX", {{0, 4, kBlue}, {4, 1, kPlain}}},
        {"lower case keyword", "  connect", {{2, 7, kBlue}, {9, 0, kPlain}}},
        {"mixed case keyword after blanks", "\tDiAlEnTrY=\"x\"", {{1, 9, kBlue}, {10, 4, kPlain}}},
        {"GET needs its blank", "GETX", {}},
        {"TRANSTIMEOUT without its =", "TRANSTIMEOUT 5", {{0, 12, kBlue}, {12, 2, kPlain}}},
        {"ALLPARAMS keeps its blank", "ALLPARAMS x", {{0, 9, kBlue}, {9, 2, kPlain}}},
        {"#INCLUDE keeps its blank", "#INCLUDEx", {}},
    };
    for (const auto& row : rows) EXPECT_EQ(editor::ColourLine(row.line), row.ranges) << row.rule;
}

TEST(KeywordColouring, ListHasEveryCheckKeywordOnce) {
    EXPECT_EQ(editor::ColourKeywords().size(), editor::CheckKeywords().size());
    std::vector<std::string_view> list(editor::ColourKeywords().begin(), editor::ColourKeywords().end());
    // Sorting puts equal entries side by side, which is the only place adjacent_find looks for
    // them.
    std::sort(list.begin(), list.end());
    EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end());
}

TEST(KeywordColouring, ListIsTheChecksWithTheseKeywordsLosingTheirBlank) {
    const std::set<std::string_view> withoutBlank{
        "CHMOD ", "GENERATELOCALNAME ", "GENERATEREMOTENAME ", "GETIFNEW ", "GETIFNEWER ", "GETIFOLDER ",
        "GETTREE ", "GOTO ", "IF ", "INCREMENTAL-GET ", "INCREMENTAL-SEND ", "INPUT ", "LET ", "LOCAL-COPY ",
        "LOCAL-EXEC ", "LOCAL-EXECANDWAIT ", "LOCAL-MD ", "MESSAGE ", "SENDIFNEWER ", "SENDIFOLDER ",
        "SENDTREE ", "WAITFORFILE ", "WAITSECONDS ",
    };
    const auto check = editor::CheckKeywords();
    const auto colour = editor::ColourKeywords();
    // The loop indexes both lists with one counter, so it must not run when their sizes differ.
    ASSERT_EQ(colour.size(), check.size());
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < check.size(); ++i) {
        const bool drops = withoutBlank.contains(check[i]);
        EXPECT_EQ(colour[i], drops ? check[i].substr(0, check[i].size() - 1) : check[i]) << check[i];
        dropped += drops;
    }
    // Catches an entry of the set above that is no check keyword at all; the loop alone would
    // never notice it.
    EXPECT_EQ(dropped, withoutBlank.size());
}

TEST(KeywordColouring, HighlightLengths) {
    // A closing =, ( or blank is not highlighted: "REMOTE-EXISTS(" has 14 characters and gives 13,
    // while "CONNECT" has no such ending and counts in full.
    const std::vector<std::pair<std::string_view, int>> rows{
        {"HOST=", 4}, {"GET ", 3}, {"CONNECT", 7}, {"REMOTE-EXISTS(", 13}, {"ADDBUTTON ", 9}, {"GETTREENEW", 10}};
    for (const auto& [keyword, length] : rows) EXPECT_EQ(editor::HighlightLength(keyword), length) << keyword;
}

TEST(KeywordColouring, AllLinesOneEntryEach) {
    const std::vector<std::string_view> lines{"; c", "", "CONNECT"};
    const auto all = editor::ColourAllLines(lines);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].size(), 1u);
    EXPECT_TRUE(all[1].empty());
    // The keyword and the empty rest behind it.
    EXPECT_EQ(all[2].size(), 2u);
}

}  // namespace
