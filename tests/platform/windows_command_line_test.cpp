// Command lines taken apart by the Windows rules, so "LOCAL-EXEC " hands each program the
// arguments its script line meant.
#include "platform/windows_command_line.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

struct SplitCase {
    std::string rule;
    std::string line;
    Arguments arguments;
};

TEST(SplitCommandLine, FollowsTheWindowsRules) {
    const std::vector<SplitCase> cases{
        {"BlanksAndTabsSeparate", "prog a\tb  c", {"prog", "a", "b", "c"}},
        {"QuotesHoldBlanks", R"(prog "a b" c)", {"prog", "a b", "c"}},
        {"QuotedProgramNameKeepsItsBackslashes", R"("C:\my dir\p.exe" x)", {R"(C:\my dir\p.exe)", "x"}},
        {"BackslashesWithoutAQuoteStay", R"(prog a\\b\c)", {"prog", R"(a\\b\c)"}},
        {"TwoBackslashesBeforeAQuoteGiveOne", R"(prog "a\\" b)", {"prog", R"(a\)", "b"}},
        {"OddBackslashesBeforeAQuoteGiveALiteralQuote", R"(prog a\"b)", {"prog", R"(a"b)"}},
        {"TwoQuotesInsideQuotesGiveOne", R"(prog "a""b")", {"prog", R"(a"b)"}},
        {"QuotesJoinWithTheirNeighbours", R"(prog x"a b"y)", {"prog", "xa by"}},
        {"AnEmptyQuotedArgumentCounts", R"(prog "" b)", {"prog", "", "b"}},
        {"AnUnclosedQuoteRunsToTheEnd", R"(prog "a b)", {"prog", "a b"}},
        {"LeadingAndTrailingBlanksAreNoArguments", "  prog a  ", {"prog", "a"}},
        {"AnEmptyLineHasNoProgram", "   ", {}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(platform::SplitCommandLine(c.line), c.arguments) << c.rule;
}

}  // namespace
