// Whole runs of the built program for what a script file alone cannot show: the exit status
// of each way a run ends, and runs without a usable script.
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"
#include "runner/run/program_arguments.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <optional>


namespace {

using Lines = std::vector<std::string>;

// The tests start the program in a fresh temporary folder and judge it by its exit status, its
// standard error and the history log beside the script. The runs without a script check the
// opposite for the log: none may appear, neither in the work folder nor in "/". The cancel test
// watches the log while the program runs to time its signal.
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

struct NoScriptRow {
    const char* rule;
    Lines arguments;  // "<script>" stands for jobs/job.ftp's full path
    bool startedInRoot;
    const char* rootLog;  // the log the run would make in "/" if it logged; nullptr: none
};

// A file that is missing gives nullopt instead of an exception. Comparing the values from before
// and after a run therefore reveals a log that was created as well as one that was rewritten.
std::optional<std::filesystem::file_time_type> LastWrite(const std::filesystem::path& path) {
    std::error_code error;
    auto time = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    return time;
}

// The "*.History.txt" files of a folder.
Lines HistoryFiles(const std::filesystem::path& folder) {
    Lines files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The ending ".History.txt" has 12 characters. The size check comes first because a
        // shorter name would make the subtraction wrap around and compare throw.
        if (name.size() >= 12 && name.compare(name.size() - 12, 12, ".History.txt") == 0) files.push_back(name);
    }
    return files;
}

class NoScript : public ::testing::TestWithParam<NoScriptRow> {};

// Without a script there is nothing to log beside: no log file anywhere, one line on stderr.
TEST_P(NoScript, WritesNoLogAnywhere) {
    const NoScriptRow& row = GetParam();
    fixtures::TempFolder work("halcrest-run");
    std::filesystem::create_directory(work.path() / "jobs");
    work.write("jobs/job.ftp", "HOST=a\r\n");
    Lines arguments;
    const std::string script = (work.path() / "jobs/job.ftp").string();
    // The rows are fixed before the temporary folder exists, so the script's full path can only be
    // filled in here.
    for (const auto& a : row.arguments) arguments.push_back(a == "<script>" ? script : a);
    const std::filesystem::path rootLog = row.rootLog ? row.rootLog : "";
    // Has to be read before the run; a log left in "/" by something else then does not fail the
    // test as long as it stays untouched.
    const auto rootLogBefore = rootLog.empty() ? std::nullopt : LastWrite(rootLog);
    auto result = fixtures::RunHalcrest(arguments, row.startedInRoot ? "/" : work.path(), {});
    EXPECT_EQ(result.exitCode, 2) << "no script given";
    const std::string note = "halcrest: no script given (its path must be the first parameter); no log written\n";
    EXPECT_NE(result.standardError.find(note), std::string::npos) << result.standardError;
    // The test asks the runner's own parser whether the arguments hide the run, so the expectation
    // follows the same reading of them as that class.
    if (!runner::TRunnerCommandLine(arguments).hidden()) {
        EXPECT_NE(result.standardError.find("no display"), std::string::npos)
            << "a run without /hide and without a display says so once";
    }
    if (!rootLog.empty()) {
        EXPECT_EQ(LastWrite(rootLog), rootLogBefore) << rootLog;
    }
    EXPECT_TRUE(HistoryFiles(work.path()).empty());
    EXPECT_TRUE(HistoryFiles(work.path() / "jobs").empty());
}

// An option in first place stands where the script's path belongs, so a script named after it does
// not count. Had the option been taken for the script, "/HiDe" would have logged to
// "/HiDe.History.txt", which is why those rows watch that file wherever the run starts.
const NoScriptRow kNoScriptRows[] = {
    {"NoParameter", {}, false, nullptr},
    {"NoParameterStartedInRoot", {}, true, "/.History.txt"},
    {"AnEmptyParameter1", {"", "/hide"}, false, nullptr},
    // Spelled as no other test spells them, so a run elsewhere cannot touch the same root file.
    {"HideBeforeTheScript", {"/HiDe", "<script>"}, false, "/HiDe.History.txt"},
    {"HideBeforeTheScriptStartedInRoot", {"/HiDe", "<script>"}, true, "/HiDe.History.txt"},
    {"MinBeforeTheScript", {"/mIn", "<script>", "/hide"}, false, "/mIn.History.txt"},
};

INSTANTIATE_TEST_SUITE_P(Rows, NoScript, ::testing::ValuesIn(kNoScriptRows),
                         [](const auto& info) { return std::string(info.param.rule); });

TEST(HalcrestRun, ASecondRunReplacesTheFirstRunsLog) {
    fixtures::TempFolder work("halcrest-run");
    work.write("job.ftp", "HOST=first\r\n");
    fixtures::RunHalcrest({"job.ftp", "/hide"}, work.path(), {});
    work.write("job.ftp", "HOST=second\r\n");
    auto result = fixtures::RunHalcrest({"job.ftp", "/hide"}, work.path(), work.path() / "job.History.txt");
    // One run's log is the start line, an empty line, the command, an empty line, the end line and
    // a last empty entry. A log that was appended to would be longer and would still hold "first"
    // at index 2.
    ASSERT_EQ(result.log.size(), 6u);
    EXPECT_EQ(result.log[2], " HOST=second");
}

TEST(HalcrestRun, AScriptFolderThatCannotTakeTheLogStillRunsAndEnds) {
    fixtures::TempFolder work("halcrest-run");
    work.write("job.ftp", "HOST=x\r\n");
    std::filesystem::create_directory(work.path() / "job.History.txt");  // the log cannot be a file
    auto result = fixtures::RunHalcrest({"job.ftp", "/hide"}, work.path(), {});
    // A log that cannot be written does not change the status, and standard error carries the
    // complaint instead.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.standardError.find("cannot write the log file"), std::string::npos) << result.standardError;
}

struct StatusRow {
    const char* rule;
    const char* script;
    int status;
};

TEST(HalcrestRun, TheExitStatusTellsHowTheRunEnded) {
    // A failed command by itself leaves the status at 0; it becomes 1 when the error ends the
    // script. In the last row job.ftp includes itself, which counts as an include that cannot be
    // loaded.
    const std::vector<StatusRow> rows{
        {"a normal end, though the last command failed", "DECRYPTFILE a.rc4\r\n", 0},
        {"an error that ends the script", "HOST=DAY(tomorrow)\r\nHOST=never\r\n", 1},
        {"an include that cannot be loaded", "#INCLUDE job.ftp\r\n", 1},
    };
    for (const auto& row : rows) {
        // A new folder for each row keeps one run's files from reaching the next.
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
        // The signal is held back until the log shows the wait has begun, so it strikes during
        // WAITSECONDS and not during start-up.
        auto waiting = [&] { return fixtures::LogHolds(logPath, "   ---> Waiting 60 seconds..."); };
        // The limit of 40 lies below the script's 60 seconds, so a run that ignored the signal
        // could not pass by sitting out its wait.
        auto result = fixtures::RunHalcrestSignalled({"job.ftp", "/hide"}, work.path(), logPath, waiting, signal, 40);
        EXPECT_EQ(result.exitCode, 128 + signal) << result.standardError;
        // " HOST=never" must be missing: the signal ends the script, not just the wait, yet the
        // end line is still written.
        EXPECT_EQ(fixtures::MaskDates(result.log),
                  (Lines{"**** <now>: Start script job.ftp ** (V:3.20) **", "", " WAITSECONDS 60",
                         "   ---> Waiting 60 seconds...", "", "**** <now>: End script job.ftp ****", ""}))
            << signal;
    }
}

}  // namespace
