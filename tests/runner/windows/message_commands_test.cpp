// Messages, the input box, the runner window's shape and the waits, over a hand-moved clock.
#include "windows_run.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

using Lines = std::vector<std::string>;
using platform::Millis;

// Plays the user who never answers: the box stays open until Enter is pressed or time runs out.
void WaitForEnter(WindowsRun& run, Millis limit) {
    // Nothing in the loop moves the clock except processPass, which also gives the runner's timers
    // their chance to fire. The limit keeps a test from hanging when Enter never comes.
    const auto start = run.time.now();
    while (!run.view.enterPressed && run.time.now() - start < limit) run.pump.processPass();
}

// The times are taken inside the open box, so only the wait for Enter is measured. The 60 second
// limit lies far above the 5 seconds asked for; a missing Enter thus fails the upper bound instead
// of passing by chance.
TEST(MessageCommand, WithSecondsTheBoxIsClosedByEnterAfterThatTime) {
    WindowsRun run;
    platform::Clock::time_point opened, pressed;
    run.view.whileMessageOpen = [&] {
        opened = run.time.now();
        WaitForEnter(run, Millis(60000));
        pressed = run.time.now();
    };
    run.run({"MESSAGE \"Backup done\" 5"});
    EXPECT_EQ(run.view.ops, (Lines{"message job.ftp: Backup done", "enter on job.ftp", "message closed"}));
    EXPECT_GE(pressed - opened, Millis(5000));
    // Enter may come up to half a second late, to allow for the steps in which the clock moves:
    // from 5000 ms up to but not including 5500 ms passes.
    EXPECT_LT(pressed - opened, Millis(5000) + Millis(500));
    // A timer left enabled could press Enter on a later box.
    EXPECT_FALSE(run.runner.SendEnter.enabled());
}

// Zero, a missing number and a word all mean that the box waits for the user. Twenty simulated
// seconds pass with the box open, so a timer started by mistake with a short default would be
// noticed.
TEST(MessageCommand, WithoutSecondsNothingPressesEnter) {
    for (const char* line : {"MESSAGE \"wait for me\" 0", "MESSAGE \"wait for me\"", "MESSAGE \"wait for me\" soon"}) {
        WindowsRun run;
        run.view.whileMessageOpen = [&] {
            EXPECT_FALSE(run.runner.SendEnter.enabled()) << line;
            WaitForEnter(run, Millis(20000));
        };
        run.run({line});
        EXPECT_FALSE(run.view.enterPressed) << line;
        EXPECT_EQ(run.view.ops.front(), "message job.ftp: wait for me") << line;
    }
}

// The argument carries doubled single quotes inside its double quotes, and the box must show
// neither layer.
TEST(MessageCommand, TheTextIsUnquotedOnceMore) {
    WindowsRun run;
    run.run({"MESSAGE \"''quoted''\""});
    EXPECT_EQ(run.view.ops.front(), "message job.ftp: quoted");
}

TEST(InputCommand, StoresTheAnswerAndAsksWithTheFixedCaption) {
    WindowsRun run;
    run.view.inputAnswer = "ftp.example.net";
    run.run({"INPUT host \"Which server?\"", "LET S1=success"});
    EXPECT_EQ(run.view.ops, Lines{"input Please provide...: Which server?"});
    // The script names the variable in lower case and the test reads it in upper case, so the
    // lookup must not depend on case.
    EXPECT_EQ(run.variable("HOST"), "ftp.example.net");
}

struct WindowShapeRow {
    const char* rule;
    Lines script;
    Lines ops;
    Lines log;  // the lines after each echo
};

// An ignored argument still leaves its echo: "WINTOP top" is in the log but has no entry among the
// operations. SHOWAPP undoes both steps of HIDEAPP with a single restore.
TEST(WindowShapeCommands, Rules) {
    const std::vector<WindowShapeRow> rows{
        {"TITLE sets the caption", {"TITLE \"Nightly upload\""}, {"caption Nightly upload"}, {" TITLE \"Nightly upload\""}},
        {"WINTOP and WINLEFT move the window; non-numbers are ignored", {"WINTOP 40", "WINLEFT 12", "WINTOP top", "WINLEFT"},
         {"top 40", "left 12"}, {" WINTOP 40", " WINLEFT 12", " WINTOP top", " WINLEFT"}},
        {"SILENT minimises", {"SILENT"}, {"minimize"}, {" SILENT", "   ---> SILENT: Minimized application to taskbar"}},
        {"RESTORE restores", {"RESTORE"}, {"restore"}, {" RESTORE", "   ---> RESTORE: Restored application From taskbar"}},
        {"HIDEAPP minimises and hides; SHOWAPP brings it back", {"HIDEAPP", "SHOWAPP"}, {"minimize", "hide", "restore"},
         {" HIDEAPP", "   ---> HIDEAPP: Hiding application from taskbar", " SHOWAPP",
          "   ---> SHOWAPP: Re-Showing application on taskbar"}},
        {"BEEP sounds the bell whatever its argument", {"BEEP 440", "BEEP high"}, {"beep", "beep"}, {" BEEP 440", " BEEP high"}},
    };
    for (const auto& row : rows) {
        WindowsRun run;
        // The script runs inside this expectation, so it must stay ahead of the check on view.ops.
        EXPECT_EQ(run.run(row.script), row.log) << row.rule;
        EXPECT_EQ(run.view.ops, row.ops) << row.rule;
    }
}

// The flag is read between two runs on the same runner, since a single script with both commands
// would show only its final state.
TEST(WindowShapeCommands, HideAppIsRememberedUntilShowApp) {
    WindowsRun run;
    run.run({"HIDEAPP"});
    EXPECT_TRUE(run.runner.State.HideFormByScript);
    run.run({"SHOWAPP"});
    EXPECT_FALSE(run.runner.State.HideFormByScript);
}

// The measured time must satisfy atLeast <= waited < below. The gap between the bounds covers the
// clock's steps and the passes around the line. An empty logLine means that the command logs
// nothing beyond its echo.
struct WaitRow {
    const char* rule;
    std::string line;
    Millis cancelAt;  // 0: no cancel
    Millis atLeast, below;
    std::string logLine;
};

TEST(WaitCommands, Rules) {
    const std::vector<WaitRow> rows{
        {"WAITSECONDS 2 waits two seconds", "WAITSECONDS 2", Millis(0), Millis(2000), Millis(2750),
         "   ---> Waiting 2 seconds..."},
        {"Cancel ends the wait within a second", "WAITSECONDS 30", Millis(1500), Millis(1500), Millis(2500),
         "   ---> Waiting 30 seconds..."},
        {"a non-number does not wait", "WAITSECONDS soon", Millis(0), Millis(0), Millis(750),
         "   ---> Waiting soon seconds..."},
        {"SLEEP blocks for its milliseconds", "SLEEP 1234", Millis(0), Millis(1234), Millis(1234 + 750), ""},
        {"SLEEP with a non-number does not sleep", "SLEEP x", Millis(0), Millis(0), Millis(750), ""},
    };
    for (const auto& row : rows) {
        WindowsRun run;
        const auto start = run.time.now();
        if (row.cancelAt.count() > 0)
            run.onTick = [&] {
                if (run.time.now() - start >= row.cancelAt) run.runner.State.CancelRequested = true;
            };
        auto log = run.run({row.line});
        const auto waited = run.time.now() - start;
        // For "SLEEP 1234" the accepted range runs from 1234 ms to just under 1984 ms.
        EXPECT_GE(waited, row.atLeast) << row.rule;
        EXPECT_LT(waited, row.below) << row.rule;
        ASSERT_FALSE(log.empty()) << row.rule;
        EXPECT_EQ(log.back(), row.logLine.empty() ? " " + row.line : row.logLine) << row.rule;
    }
}

// This sets SLEEP apart from WAITSECONDS, which has to keep processing messages for a cancel to
// reach it. A SLEEP built on the same loop would raise the count far above two.
TEST(WaitCommands, SleepProcessesNoMessages) {
    WindowsRun run;
    int passes = 0;
    run.onTick = [&] { ++passes; };
    run.run({"SLEEP 5000"});
    EXPECT_LE(passes, 2) << "the passes around the line, none during the sleep";
}

}  // namespace
}  // namespace runner
