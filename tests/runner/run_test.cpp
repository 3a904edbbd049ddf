// Whole runs of the built program for what a script file alone cannot show.
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

TEST(HalcrestRun, AMissingScriptLogsTheErrorAndStillEnds) {
    fixtures::TempFolder work("halcrest-run");
    auto result = fixtures::RunHalcrest({"nightly.ftp", "/hide"}, work.path(), work.path() / "nightly.History.txt");
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_TRUE(result.logExists);
    EXPECT_EQ(fixtures::MaskDates(result.log),
              (Lines{"**** <now>: Start script nightly.ftp ** (V:3.20) **", "",
                     "Error: Cannot open file \"nightly.ftp\". No such file or directory", "",
                     "**** <now>: End script nightly.ftp ****", ""}));
}

TEST(HalcrestRun, NoParameterLogsBesideTheCurrentDirectory) {
    fixtures::TempFolder work("halcrest-run");
    auto result = fixtures::RunHalcrest({}, work.path(), work.path() / ".History.txt");
    ASSERT_TRUE(result.logExists);
    ASSERT_EQ(result.log.size(), 6u);
    EXPECT_EQ(fixtures::MaskDates(result.log[0]), "**** <now>: Start script  ** (V:3.20) **");
    EXPECT_EQ(result.log[2].rfind("Error: Cannot open file \"\"", 0), 0u);
    EXPECT_NE(result.standardError.find("no display"), std::string::npos)
        << "a run without /hide and without a display says so once";
}

TEST(HalcrestRun, ASecondRunReplacesTheFirstRunsLog) {
    fixtures::TempFolder work("halcrest-run");
    work.write("job.ftp", "HOST=first\r\n");
    fixtures::RunHalcrest({"job.ftp", "/hide"}, work.path(), {});
    work.write("job.ftp", "HOST=second\r\n");
    auto result = fixtures::RunHalcrest({"job.ftp", "/hide"}, work.path(), work.path() / "job.History.txt");
    ASSERT_EQ(result.log.size(), 6u);
    EXPECT_EQ(result.log[2], " HOST=second");
}

TEST(HalcrestRun, AScriptFolderThatCannotTakeTheLogStillRunsAndEnds) {
    fixtures::TempFolder work("halcrest-run");
    work.write("job.ftp", "HOST=x\r\n");
    std::filesystem::create_directory(work.path() / "job.History.txt");  // the log cannot be a file
    auto result = fixtures::RunHalcrest({"job.ftp", "/hide"}, work.path(), {});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.standardError.find("cannot write the log file"), std::string::npos) << result.standardError;
}

}  // namespace
