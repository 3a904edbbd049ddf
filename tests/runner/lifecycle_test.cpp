// The run's timers against a hand-moved clock: start after 100 ms, close about two seconds
// after the end line, the 30-second guard after an uncaught error; and the exit status each
// way of ending gives.
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"
#include "runner/commands/interpreter.h"
#include "runner/run/script_runner.h"

#include <gtest/gtest.h>

#include <functional>

namespace runner {
namespace {

using platform::Millis;

// Thrown in place of ending the process. haltProcess must not return, and an exception is the way
// to leave it that keeps the test program alive.
struct Halted {};

class RecordingView final : public RunnerView {
public:
    void appendLogLine(const std::string& line) override {
        // The line is stored before the hook is called, so a hook already finds it in lines. An
        // empty std::function throws when called, hence the check.
        lines.push_back(line);
        if (onLine) onLine(line);
    }
    void clearLog() override { lines.clear(); }
    void setStatusText(const std::string&) override {}
    void hideApplication() override { hidden = true; }
    void restoreApplication() override { hidden = false; }
    bool transferWindowVisible() const override { return false; }
    void showTransferWindow(const TransferLabels&) override {}
    void updateTransferWindow(const TransferLabels&) override {}
    void hideTransferWindow() override {}
    PasswordAnswer askPassword(std::string&, std::string&) override { return PasswordAnswer::NoWindow; }
    void beep() override {}
    void closeMainWindow() override { closed = true; }
    void terminateApplication() override { terminated = true; }
    [[noreturn]] void haltProcess(int status) override {
        // Both values are recorded before the throw, as nothing after it runs.
        halted = true;
        haltStatus = status;
        throw Halted{};
    }

    std::vector<std::string> lines;
    std::function<void(const std::string&)> onLine;
    // closed, terminated and halted stand for three different ways of ending, so a test can check
    // that one was taken and another was not.
    bool hidden = false, closed = false, terminated = false, halted = false;
    int haltStatus = -1;
};

class Lifecycle : public ::testing::Test {
protected:
    // Moves the clock in one jump and then gives the pump a single pass. A timer that falls due
    // within the jump is seen only at its end, so the tests stop one millisecond short of a limit
    // and then step onto it.
    void advance(int ms) {
        time.advance(Millis(ms));
        pump.processPass();
    }

    fixtures::TempFolder folder{"halcrest-lifecycle"};
    // The pump holds on to the clock and must come after it: members are built in this order and
    // destroyed in reverse.
    platform::ManualTime time;
    platform::EventPump pump{time};
    RecordingView view;
};

TEST_F(Lifecycle, RunsOnceAfterAHundredMillisecondsAndClosesTwoSecondsLater) {
    folder.write("job.ftp", "HOST=a\r\n");
    ScriptRunner runner(TRunnerCommandLine({(folder.path() / "job.ftp").string()}), view, RunScriptLines, pump);
    advance(99);
    EXPECT_TRUE(view.lines.empty());
    advance(1);
    // Two opening lines, the echoed HOST=a at index 2 and three closing lines make six. The ASSERT
    // protects the access by index that follows.
    ASSERT_EQ(view.lines.size(), 6u);
    EXPECT_EQ(view.lines[2], " HOST=a");
    EXPECT_TRUE(runner.State.RunFinished);
    EXPECT_TRUE(runner.Halta.enabled());
    EXPECT_FALSE(runner.Holdup.enabled());

    // Taken after the run, so it measures only the closing. The test moves the clock by 999 + 1 =
    // 1000 ms; the other 1000 ms are added by the runner, which waits on the same hand-moved clock
    // during the last pass.
    auto before = time.now();
    advance(999);
    EXPECT_FALSE(view.closed);
    advance(1);
    EXPECT_TRUE(view.closed);
    EXPECT_FALSE(view.terminated);
    EXPECT_EQ(time.now() - before, Millis(2000)) << "one timer second, then one blocking second";
    EXPECT_TRUE(runner.State.QuietDisconnect);

    // Another 100 ms is the start delay once more: a start timer that was still running would
    // execute the script a second time and add lines.
    advance(100);
    EXPECT_EQ(view.lines.size(), 6u) << "the run happens once per process";
}

TEST_F(Lifecycle, HiddenRunsTerminateInsteadOfClosing) {
    folder.write("job.ftp", "");
    // The switch is in capitals here and in small letters in other tests; both are accepted. The
    // window is hidden by the constructor already, before the clock has moved.
    ScriptRunner runner(TRunnerCommandLine({(folder.path() / "job.ftp").string(), "/HIDE"}), view, RunScriptLines, pump);
    EXPECT_TRUE(view.hidden);
    advance(100);
    advance(1000);
    EXPECT_TRUE(view.terminated);
    EXPECT_FALSE(view.closed);
}

TEST_F(Lifecycle, AnUncaughtErrorArmsTheThirtySecondGuard) {
    // The script file is not written, so opening it fails when the run starts at 100 ms, and that
    // error is the uncaught one.
    ScriptRunner runner(TRunnerCommandLine({(folder.path() / "missing.ftp").string(), "/hide"}), view, RunScriptLines, pump);
    advance(100);
    ASSERT_GE(view.lines.size(), 3u);
    EXPECT_EQ(view.lines[2].rfind("Error: Cannot open file \"", 0), 0u) << view.lines[2];
    EXPECT_TRUE(runner.Holdup.enabled());
    EXPECT_FALSE(view.halted);
    // The clock stands at 100 ms, so this makes 29999 and the last millisecond 30000. The 30
    // seconds thus count from the building of the runner, not from the error.
    time.advance(Millis(29899));
    pump.processPass();
    EXPECT_FALSE(view.halted);
    advance(1);
    EXPECT_TRUE(view.halted);
    EXPECT_EQ(view.haltStatus, kExitErrorPath) << "the guard halts with the status of the error path";
}

struct StatusRow {
    const char* rule;
    std::vector<std::string> parameters;  // "<script>" stands for job.ftp's full path
    // An empty string is different from nullptr: it would write an empty job.ftp.
    const char* script;                   // nullptr: job.ftp is not written
    int status;
};

// The whole program's runs show the common ends (run_test.cpp); these are the finer rules.
TEST_F(Lifecycle, EachWayOfEndingGivesItsExitStatus) {
    // In the last two rows job.ftp exists and is named, yet the status is kExitNoScript: only the
    // first parameter counts as the script.
    const std::vector<StatusRow> rows{
        {"an error logged after NODIALOGS", {"<script>"}, "NODIALOGS\r\nHOST=DAY(tomorrow)\r\n", kExitNormalEnd},
        {"an include that is not there: a message, and the run goes on", {"<script>"}, "#INCLUDE gone.inc\r\n",
         kExitNormalEnd},
        {"an empty parameter 1", {"", "/hide"}, nullptr, kExitNoScript},
        {"/hide before the script", {"/hide", "<script>"}, "HOST=a\r\n", kExitNoScript},
        {"/MIN before the script", {"/MIN", "<script>"}, "HOST=a\r\n", kExitNoScript},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        fixtures::TempFolder work("halcrest-status");
        const std::string script = (work.path() / "job.ftp").string();
        if (row.script) work.write("job.ftp", row.script);
        std::vector<std::string> parameters;
        // The folder is made anew for each row, so the full path is known only here and is put in
        // for the placeholder.
        for (const auto& p : row.parameters) parameters.push_back(p == "<script>" ? script : p);
        // Each row has its own clock, pump and view, so a closing timer left by one row's runner
        // cannot reach the next. They are declared before the runner and so outlive it.
        platform::ManualTime clock;
        platform::EventPump rowPump{clock};
        RecordingView rowView;
        ScriptRunner runner(TRunnerCommandLine(parameters), rowView, RunScriptLines, rowPump);
        clock.advance(Millis(100));
        rowPump.processPass();
        ASSERT_GE(rowView.lines.size(), 3u);
        // The end line is the last but one, because one more line follows it. Its date is masked
        // first, and rfind from position 0 tests for a beginning.
        EXPECT_EQ(fixtures::MaskDates(rowView.lines[rowView.lines.size() - 2]).rfind("**** <now>: End script", 0), 0u);
        EXPECT_EQ(runner.ExitStatus(), row.status) << ::testing::PrintToString(rowView.lines);
    }
}

TEST_F(Lifecycle, TheCancelButtonEndsTheRunWithTheStatusOfItsEnd) {
    folder.write("job.ftp", "WAITSECONDS 30\r\nHOST=never\r\n");
    ScriptRunner runner(TRunnerCommandLine({(folder.path() / "job.ftp").string()}), view, RunScriptLines, pump);
    view.onLine = [&](const std::string& line) {
        // Posted and not called at once, so that Cancel runs from the pump while the script is
        // waiting, as a button click would, and not in the middle of writing this log line.
        if (line == "   ---> Waiting 30 seconds...") pump.post([&runner] { runner.Cancel(); });
    };
    advance(100);
    EXPECT_TRUE(runner.State.CancelRequested);
    EXPECT_EQ(fixtures::MaskDates(view.lines.at(view.lines.size() - 2)), "**** <now>: End script job.ftp ****");
    EXPECT_EQ(runner.ExitStatus(), kExitNormalEnd);
}

TEST_F(Lifecycle, ARunThatHasNotEndedIsNoNormalEnd) {
    folder.write("job.ftp", "HOST=a\r\n");
    ScriptRunner runner(TRunnerCommandLine({(folder.path() / "job.ftp").string()}), view, RunScriptLines, pump);
    // Until the run has ended the status is that of the error path, so a process closed early does
    // not look like a success.
    EXPECT_EQ(runner.ExitStatus(), kExitErrorPath) << "closed before the run began";
    advance(100);
    EXPECT_EQ(runner.ExitStatus(), kExitNormalEnd);
}

TEST_F(Lifecycle, TheLogViewKeepsTheLastFourHundredLinesAndTheFileKeepsAll) {
    // The clock is never moved here, so the script does not start and the log holds just the lines
    // written below; job.ftp need not exist.
    ScriptRunner runner(TRunnerCommandLine({(folder.path() / "job.ftp").string()}), view, RunScriptLines, pump);
    runner.Log.LogPath = (folder.path() / "job.History.txt").string();
    for (int i = 1; i <= 450; ++i) runner.Log.WriteLog("line " + std::to_string(i));
    runner.Log.WriteLog("");
    ASSERT_EQ(runner.Log.logView().size(), 400u);
    EXPECT_EQ(runner.Log.logView().front(), "line 52");
    EXPECT_EQ(runner.Log.logView().back(), "");
    auto file = fixtures::ReadLogLines(runner.Log.LogPath);
    ASSERT_EQ(file.size(), 451u);
    EXPECT_EQ(file.front(), "line 1");
    EXPECT_EQ(file.back(), "");
}

TEST_F(Lifecycle, AnUnwritableLogDoesNotStopTheRun) {
    folder.write("job.ftp", "HOST=a\r\n");
    ScriptRunner runner(TRunnerCommandLine({(folder.path() / "job.ftp").string()}), view, RunScriptLines, pump);
    advance(100);
    // The folder does not exist, so the file cannot be opened. The path is changed only after the
    // run, and the remaining second shows that the closing timer still does its work.
    runner.Log.LogPath = (folder.path() / "no-such-folder" / "x.History.txt").string();
    runner.Log.WriteLog("still shown");
    EXPECT_EQ(runner.Log.logView().back(), "still shown");
    advance(1000);
    EXPECT_TRUE(view.closed);
}

}  // namespace
}  // namespace runner
