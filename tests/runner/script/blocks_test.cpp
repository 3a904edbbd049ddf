// Block searches and labels over a working list: nesting, "ELSE", missing "ENDIF", label case.
#include "runner/script/blocks.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

// Checks the searches that move through a script by line index: from an IF to its ELSE or ENDIF,
// from an ELSE to its ENDIF, and from a label name to its line. The expected numbers are indexes
// into this list or a test's own, so inserting a line here shifts them. A block without an end
// gives the line count, whereas an unknown label gives -1.
const std::vector<std::string> kScript = {
    "IF a",            // 0
    "  if b",          // 1  nested, lower case and indented
    "  ELSE",          // 2  the inner ELSE
    "  ENDIF",         // 3
    "ELSE",            // 4  the outer ELSE
    "HOST=x",          // 5
    "endif",           // 6
    ":Start",          // 7
    ":start ; note",   // 8
    "IF c",            // 9  no ELSE, no ENDIF
    "HOST=y",          // 10
};

TEST(SkipToElseOrEndIf, SkipsNestedBlocksWhole) {
    EXPECT_EQ(SkipToElseOrEndIf(kScript, 0), 4);
    EXPECT_EQ(SkipToElseOrEndIf(kScript, 1), 2);
}

TEST(SkipToElseOrEndIf, WithoutElseFindsTheEndIf) {
    const std::vector<std::string> lines = {"IF x", "IF y", "ENDIF", "HOST=z", "ENDIF", "HOST=after"};
    EXPECT_EQ(SkipToElseOrEndIf(lines, 0), 4);
}

TEST(SkipToElseOrEndIf, AMissingEndIfReachesTheLineCount) {
    EXPECT_EQ(SkipToElseOrEndIf(kScript, 9), static_cast<int>(kScript.size()));
}

TEST(SkipToEndIf, FromTheElseOfATrueBranch) {
    EXPECT_EQ(SkipToEndIf(kScript, 4), 6);
    EXPECT_EQ(SkipToEndIf(kScript, 2), 3);
    EXPECT_EQ(SkipToEndIf(kScript, 9), static_cast<int>(kScript.size()));
}

TEST(SkipToEndIf, ALineThatMerelyBeginsWithTheWordsCounts) {
    // IFFY opens no block. If it did, the ENDIF at index 2 would close that one and the search
    // would run on to 4.
    const std::vector<std::string> lines = {"ELSE", "IFFY", "ENDIF now", "HOST=x"};
    EXPECT_EQ(SkipToEndIf(lines, 0), 2);
}

TEST(FindLabel, FirstLineInAnyCaseWithOrWithoutTheColon) {
    EXPECT_EQ(FindLabel(kScript, "start"), 7);
    EXPECT_EQ(FindLabel(kScript, " :START "), 7);
    EXPECT_EQ(FindLabel(kScript, "start ; note"), 8);
    EXPECT_EQ(FindLabel(kScript, "nowhere"), -1);
}

}  // namespace
}  // namespace runner
