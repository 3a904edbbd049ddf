// Whole runs of the built program for what a script file alone cannot show: the exit status
// of each way a run ends, and runs without a usable script.
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <signal.h>


namespace {

using Lines = std::vector<std::string>;

TEST(HalcrestRun, AMissingScriptLogsTheErrorAndStillEnds) {
    fixtures::TempFolder work("halcrest-run");
    auto result = fixtures::RunHalcrest({"nightly.ftp", "/hide"}, work.path(), work.path() / "nightly.History.txt");
    EXPECT_EQ(result.exitCode, 1) << "the error path's status";
    ASSERT_TRUE(result.logExists);
    EXPECT_EQ(fixtures::MaskDates(result.log),
              (Lines{"**** <now>: Start script nightly.ftp ** (V:3.20) **", "",
                     "Error: Cannot open file \"nightly.ftp\". No such file or directory", "",
                     "**** <now>: End script nightly.ftp ****", ""}));
}

TEST(HalcrestRun, NoParameterLogsBesideTheCurrentDirectory) {
    fixtures::TempFolder work("halcrest-run");
    auto result = fixtures::RunHalcrest({}, work.path(), work.path() / ".History.txt");
    EXPECT_EQ(result.exitCode, 2) << "no script given";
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

struct StatusRow {
    const char* rule;
    const char* script;
    int status;
};

TEST(HalcrestRun, TheExitStatusTellsHowTheRunEnded) {
    const std::vector<StatusRow> rows{
        {"a normal end, though the last command failed", "DECRYPTFILE a.rc4\r\n", 0},
        {"an error that ends the script", "HOST=DAY(tomorrow)\r\nHOST=never\r\n", 1},
        {"an include that cannot be loaded", "#INCLUDE job.ftp\r\n", 1},
    };
    for (const auto& row : rows) {
        fixtures::TempFolder work("halcrest-run");
        work.write("job.ftp", row.script);
        auto result = fixtures::RunHalcrest({"job.ftp", "/hide"}, work.path(), {});
        EXPECT_EQ(result.exitCode, row.status) << row.rule << ": " << result.standardError;
    }
}

// SIGINT and SIGTERM during a wait end the run with its end line, then the process with
// 128 plus the signal's number.
TEST(HalcrestRun, ACancelSignalGivesTheShellsStatus) {
    for (int signal : {SIGTERM, SIGINT}) {
        fixtures::TempFolder work("halcrest-run");
        work.write("job.ftp", "WAITSECONDS 60\r\nHOST=never\r\n");
        const auto logPath = work.path() / "job.History.txt";
        auto waiting = [&] { return fixtures::LogHolds(logPath, "   ---> Waiting 60 seconds..."); };
        auto result = fixtures::RunHalcrestSignalled({"job.ftp", "/hide"}, work.path(), logPath, waiting, signal, 40);
        EXPECT_EQ(result.exitCode, 128 + signal) << result.standardError;
        EXPECT_EQ(fixtures::MaskDates(result.log),
                  (Lines{"**** <now>: Start script job.ftp ** (V:3.20) **", "", " WAITSECONDS 60",
                         "   ---> Waiting 60 seconds...", "", "**** <now>: End script job.ftp ****", ""}))
            << signal;
    }
}

}  // namespace
