/*
 * Checks the two ways listing text is cut into lines. ReceivedLineSplitter takes bytes as they
 * arrive: Feed is called for each piece and Finish once at the end, telling whether the data
 * really ended or was broken off. ForEachReloadedLine takes one finished text and splits it more
 * eagerly, also at a lone CR. The tables hold the input and the expected lines, and the received
 * rows run whole, cut in two and byte by byte, since the pieces of a transfer must not change the
 * result.
 */
#include "ftpclient/listing/listing_lines.h"

#include "listing_test_support.h"

#include <gtest/gtest.h>

namespace {

using ftpclient::ReceivedLineSplitter;
using Lines = std::vector<std::string>;

// The lines of the data when it comes in the given pieces.
Lines Split(const std::vector<std::string_view>& pieces, bool dataEnded) {
    ReceivedLineSplitter splitter;
    Lines lines;
    // The view is copied into an owned string at once, so the lines do not depend on how long the
    // splitter keeps its bytes.
    auto keep = [&](std::string_view line) { lines.emplace_back(line); };
    for (std::string_view piece : pieces) splitter.Feed(piece, keep);
    splitter.Finish(dataEnded, keep);
    return lines;
}

struct ReceivedRow {
    const char* rule;
    std::string data;
    bool dataEnded;
    Lines expected;
};

// A line end is removed only from lines that are long enough: of "a\n\r\nab\r\n" the first two
// lines, two bytes each with their ends, come out untouched, while "ab\r\n" becomes "ab". Only LF
// ends a line here, so a CR without LF stays in the text, even as the last byte.
const ReceivedRow kReceivedRows[] = {
    {"CrLfRemoved", "abc\r\ndef\r\n", true, {"abc", "def"}},
    {"LfRemoved", "abc\ndef\n", true, {"abc", "def"}},
    {"EmptyLinesKept", "a b\r\n\r\n\nxyz\n", true, {"a b", "\r\n", "\n", "xyz"}},
    {"ShortLinesStayAsTheyCame", "a\n\r\nab\r\n", true, {"a\n", "\r\n", "ab"}},
    {"LoneCrStaysInside", "ab\rX\n", true, {"ab\rX"}},
    {"CrEndsNoLine", "ab\rcd\r", true, {"ab\rcd\r"}},
    {"UnterminatedLastLineCountsWhenEnded", "abc\r\ndef", true, {"abc", "def"}},
    {"UnterminatedLastLineDroppedWhenAborted", "abc\r\ndef", false, {"abc"}},
    {"UnterminatedLastLineKeepsItsCr", "abc\r", true, {"abc\r"}},
    {"MixedEnds", "one\r\ntwo\nthree\r\n\nfour", true, {"one", "two", "three", "\n", "four"}},
    {"NothingReceived", "", true, {}},
};

class ReceivedLinesRows : public ::testing::TestWithParam<ReceivedRow> {};

TEST_P(ReceivedLinesRows, SplitAsTheLineReaderDoes) {
    const ReceivedRow& row = GetParam();
    EXPECT_EQ(Split({row.data}, row.dataEnded), row.expected);
}

TEST_P(ReceivedLinesRows, ALineCutBetweenTwoPiecesAtAnyByteComesOutWhole) {
    const ReceivedRow& row = GetParam();
    std::string_view data = row.data;
    // Both ends are included, so an empty first and an empty second piece are tried too. For
    // "abc\r\ndef\r\n" the cut at 4 falls between CR and LF.
    for (std::size_t cut = 0; cut <= data.size(); ++cut)
        EXPECT_EQ(Split({data.substr(0, cut), data.substr(cut)}, row.dataEnded), row.expected) << "cut at " << cut;
}

TEST_P(ReceivedLinesRows, OneByteAPieceGivesTheSameLines) {
    const ReceivedRow& row = GetParam();
    std::vector<std::string_view> bytes;
    // The substr is taken from a view, not from the string, because a string's substr would be a
    // temporary and leave the stored view dangling.
    for (std::size_t i = 0; i < row.data.size(); ++i) bytes.push_back(std::string_view(row.data).substr(i, 1));
    EXPECT_EQ(Split(bytes, row.dataEnded), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReceivedLinesRows, ::testing::ValuesIn(kReceivedRows), listing_test::RuleName());

struct ReloadRow {
    const char* rule;
    std::string raw;
    Lines expected;
};

// CR LF counts as one end, but LF CR as two, which puts an empty line between "a" and "b". An end
// at the very end of the text gives a last empty line. The NUL row passes its length, as a plain
// literal would stop at the NUL.
const ReloadRow kReloadRows[] = {
    {"PlainLineStays", "abc", {"abc"}},
    {"KeptLineFeedEndsTheLineEarly", "a\n", {"a", ""}},
    {"LoneCrSplits", "ab\rX", {"ab", "X"}},
    {"TrailingCrGivesAnEmptyLine", "x\r", {"x", ""}},
    {"LfCrIsTwoLineEnds", "a\n\rb", {"a", "", "b"}},
    {"CrLfInsideIsOneLineEnd", "a\r\nb", {"a", "b"}},
    {"NulIsAnOrdinaryCharacter", std::string("a\0b", 3), {std::string("a\0b", 3)}},
};

class ReloadedLinesRows : public ::testing::TestWithParam<ReloadRow> {};
TEST_P(ReloadedLinesRows, SplitAsAReloadOfTheFileDoes) {
    Lines lines;
    ftpclient::ForEachReloadedLine(GetParam().raw, [&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, ReloadedLinesRows, ::testing::ValuesIn(kReloadRows), listing_test::RuleName());

}  // namespace
