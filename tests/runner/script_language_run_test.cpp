// Whole runs for the script language's bounds, which script files in the test data cannot hold.
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

TEST(ScriptLanguageRun, AnOverlongLineEndsTheRunWithAnError) {
    fixtures::TempFolder work("halcrest-language");
    // 2 << 20 is 2097152 characters, twice the permitted 1048576. The short lines around it show
    // how far the run gets: the first must be logged, the last must not.
    work.write("long.ftp", "HOST=before\r\nHOST=" + std::string(2 << 20, 'x') + "\r\nHOST=never\r\n");
    auto result = fixtures::RunHalcrest({"long.ftp", "/hide"}, work.path(), work.path() / "long.History.txt");
    ASSERT_TRUE(result.logExists) << result.standardError;
    // The whole log is compared, so a trace of HOST=never after the error would fail the test.
    EXPECT_EQ(fixtures::MaskDates(result.log),
              (Lines{"**** <now>: Start script long.ftp ** (V:3.20) **", "", " HOST=before",
                     "Error: Line too long: more than 1048576 characters", "", "**** <now>: End script long.ftp ****", ""}));
}

TEST(ScriptLanguageRun, AVariableThatGrowsWithEveryExpansionEndsTheRunWithAnError) {
    fixtures::TempFolder work("halcrest-language");
    // Written this way the LET line holds no "%%" of its own. The markers arise only when SUBSTR
    // is evaluated, so the stored value can contain a reference to itself.
    const std::string percent = "SUBSTR(%,1,1)";
    const std::string reference = percent + percent + "grow " + percent + percent;  // "%%grow %%" once expanded
    // Every expansion puts the reference back together with 200 more characters, so the line never
    // runs out of references.
    work.write("grow.ftp", "LET grow=" + reference + std::string(200, 'x') + "\r\nHOST=%%grow%%\r\n");
    auto result = fixtures::RunHalcrest({"grow.ftp", "/hide"}, work.path(), work.path() / "grow.History.txt");
    ASSERT_TRUE(result.logExists) << result.standardError;
    // Guards the index below. A log cut off by an error ends with the error, an empty line, the
    // end line and another empty line, so the error is the fourth from the end.
    ASSERT_GE(result.log.size(), 5u);
    EXPECT_EQ(result.log[result.log.size() - 4],
              "Error: Line expansion does not end: more than 256 MiB of text rewritten (does a variable refer to "
              "itself?)");
}

}  // namespace
