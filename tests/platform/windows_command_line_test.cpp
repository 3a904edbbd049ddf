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
    // Backslashes count only before a quote: an even number gives half as many and the quote opens
    // or closes, an odd number leaves a literal quote. So "a\\" ends after one backslash and b
    // stands apart, while a\"b is one argument.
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

// Where each argument's first byte stands in the line, so that a caller can tell whose text
// begins it.
TEST(LocateCommandLineArguments, GivesWhereEachArgumentBegins) {
    // An empty argument has no first byte and so no position.
    constexpr std::size_t none = std::string_view::npos;
    // Positions count from 0 and skip what is not text. In the second line the opening quote is 0,
    // so the name starts at 1. In the last, the backslash at 2 only escapes the quote, so the text
    // starts with the quote at 3; with three backslashes the first stands for a real one, and the
    // start is 2.
    const std::vector<std::pair<std::string, std::vector<std::size_t>>> cases{
        {"prog a  bc", {0, 5, 8}},
        {R"("my prog" "x y" "" z)", {1, 11, none, 19}},
        {R"(p ""-rf "a""b")", {0, 4, 9}},
        {R"(p \\\"q \\x)", {0, 2, 8}},
        {R"(p \"q)", {0, 3}},
    };
    for (const auto& [line, starts] : cases) {
        std::vector<std::size_t> found;
        for (const auto& argument : platform::LocateCommandLineArguments(line)) {
            found.push_back(argument.start);
            // An argument without a position is empty, and front() must not be called on an empty
            // string.
            if (argument.start != none) {
                EXPECT_EQ(line[argument.start], argument.text.front()) << line;
            }
        }
        EXPECT_EQ(found, starts) << line;
        std::vector<std::string> texts;
        for (auto& argument : platform::LocateCommandLineArguments(line)) texts.push_back(argument.text);
        // Both functions must split a line alike, empty arguments included, or a position could be
        // matched with the wrong argument.
        EXPECT_EQ(texts, platform::SplitCommandLine(line)) << line;
    }
}

}  // namespace
