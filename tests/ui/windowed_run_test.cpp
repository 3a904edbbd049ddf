// The built halcrest with its window (no /hide) under Qt's offscreen platform: the process
// exits when the window closes, with the same status as a run without a window.
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <signal.h>


namespace {

const std::vector<std::string> kOffscreen{"QT_QPA_PLATFORM=offscreen"};

struct WindowedRow {
    const char* rule;
    std::vector<std::string> arguments;
    const char* script;  // job.ftp; nullptr: not written
    int status;
};

TEST(WindowedRun, ClosesWithTheStatusOfTheRun) {
    const std::vector<WindowedRow> rows{
        {"a normal end", {"job.ftp"}, "HOST=a\r\n", 0},
        {"an error that ends the script", {"job.ftp"}, "HOST=DAY(tomorrow)\r\n", 1},
        {"a script that is not there", {"job.ftp"}, nullptr, 1},
        {"no parameter", {}, nullptr, 2},
    };
    for (const auto& row : rows) {
        fixtures::TempFolder work("halcrest-windowed");
        if (row.script) work.write("job.ftp", row.script);
        const auto logPath = work.path() / (row.arguments.empty() ? ".History.txt" : "job.History.txt");
        auto result = fixtures::RunHalcrest(row.arguments, work.path(), logPath, 60, kOffscreen);
        EXPECT_EQ(result.exitCode, row.status) << row.rule << ": " << result.standardError;
        EXPECT_EQ(result.standardError.find("no display"), std::string::npos) << row.rule << ": ran with its window";
        if (row.arguments.empty()) {
            EXPECT_FALSE(result.logExists) << "without a script there is nowhere to log";
            continue;
        }
        ASSERT_GE(result.log.size(), 2u) << row.rule;
        EXPECT_EQ(fixtures::MaskDates(result.log[result.log.size() - 2]).rfind("**** <now>: End script ", 0), 0u)
            << row.rule;
    }
}

TEST(WindowedRun, SigtermInAWaitClosesTheWindowWith143) {
    fixtures::TempFolder work("halcrest-windowed");
    work.write("job.ftp", "WAITSECONDS 60\r\nHOST=never\r\n");
    const auto logPath = work.path() / "job.History.txt";
    auto waiting = [&] { return fixtures::LogHolds(logPath, "   ---> Waiting 60 seconds..."); };
    auto result =
        fixtures::RunHalcrestSignalled({"job.ftp"}, work.path(), logPath, waiting, SIGTERM, 40, kOffscreen);
    EXPECT_EQ(result.exitCode, 128 + SIGTERM) << result.standardError;
    EXPECT_EQ(fixtures::MaskDates(result.log),
              (std::vector<std::string>{"**** <now>: Start script job.ftp ** (V:3.20) **", "", " WAITSECONDS 60",
                                        "   ---> Waiting 60 seconds...", "", "**** <now>: End script job.ftp ****",
                                        ""}));
}

}  // namespace
