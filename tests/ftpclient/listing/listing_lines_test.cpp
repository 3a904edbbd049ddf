#include "ftpclient/listing/listing_lines.h"

#include "listing_test_support.h"

#include <gtest/gtest.h>

namespace {

using ftpclient::ReceivedLines;
using ftpclient::ReloadedLines;
using Lines = std::vector<std::string>;

struct ReceivedRow {
    const char* rule;
    std::string data;
    bool dataEnded;
    Lines expected;
};

const ReceivedRow kReceivedRows[] = {
    {"CrLfRemoved", "abc\r\ndef\r\n", true, {"abc", "def"}},
    {"LfRemoved", "abc\ndef\n", true, {"abc", "def"}},
    {"EmptyLinesKept", "a b\r\n\r\n\nxyz\n", true, {"a b", "\r\n", "\n", "xyz"}},
    {"ShortLinesStayAsTheyCame", "a\n\r\nab\r\n", true, {"a\n", "\r\n", "ab"}},
    {"LoneCrStaysInside", "ab\rX\n", true, {"ab\rX"}},
    {"UnterminatedLastLineCountsWhenEnded", "abc\r\ndef", true, {"abc", "def"}},
    {"UnterminatedLastLineDroppedWhenAborted", "abc\r\ndef", false, {"abc"}},
    {"UnterminatedLastLineKeepsItsCr", "abc\r", true, {"abc\r"}},
    {"NothingReceived", "", true, {}},
};

class ReceivedLinesRows : public ::testing::TestWithParam<ReceivedRow> {};
TEST_P(ReceivedLinesRows, SplitAsTheLineReaderDoes) {
    EXPECT_EQ(ReceivedLines(GetParam().data, GetParam().dataEnded), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, ReceivedLinesRows, ::testing::ValuesIn(kReceivedRows), listing_test::RuleName());

struct ReloadRow {
    const char* rule;
    Lines raw;
    Lines expected;
};

const ReloadRow kReloadRows[] = {
    {"PlainLinesStay", {"abc", "def"}, {"abc", "def"}},
    {"KeptLineFeedEndsTheLineEarly", {"a\n"}, {"a", ""}},
    {"LoneCrSplits", {"ab\rX"}, {"ab", "X"}},
    {"TrailingCrGivesAnEmptyLine", {"x\r"}, {"x", ""}},
    {"LfCrIsTwoLineEnds", {"a\n\rb"}, {"a", "", "b"}},
    {"CrLfInsideIsOneLineEnd", {"a\r\nb"}, {"a", "b"}},
    {"NulIsAnOrdinaryCharacter", {std::string("a\0b", 3)}, {std::string("a\0b", 3)}},
};

class ReloadedLinesRows : public ::testing::TestWithParam<ReloadRow> {};
TEST_P(ReloadedLinesRows, SplitAsAReloadOfTheFileDoes) {
    EXPECT_EQ(ReloadedLines(GetParam().raw), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, ReloadedLinesRows, ::testing::ValuesIn(kReloadRows), listing_test::RuleName());

}  // namespace
