// The runner's FTP event handlers, watchdog and Cancel button, driven directly on a runner
// whose run never starts (its clock is never moved past the start timer).
#include "fixtures/temp_folder.h"
#include "recording_view.h"
#include "runner/commands/interpreter.h"
#include "runner/run/script_runner.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

using platform::Millis;
using Lines = std::vector<std::string>;

// Holds a complete runner on a hand-moved clock, with a view that records what it is shown. Tests
// set the runner's state, call a handler and read the state, the view or both.
class Handlers : public ::testing::Test {
protected:
    Handlers() {
        // With the start timer off, tests can move the clock by seconds without the script
        // starting.
        runner.Starta.setEnabled(false);
        runner.Log.LogPath = (folder.path() / "job.History.txt").string();
    }
    // Moves in steps of 10 ms with a pump pass after each, so a timer fires near its due time and
    // not after one big jump. Other amounts are rounded up: 25 moves the clock 30 ms.
    void advance(int ms) {
        for (int i = 0; i < ms; i += 10) {
            time.advance(Millis(10));
            pump.processPass();
        }
    }

    // The order of these members matters: the runner is built from the folder, the view and the
    // pump, and the pump from the clock. Being last, the runner is also destroyed first.
    fixtures::TempFolder folder{"halcrest-handlers"};
    platform::ManualTime time;
    platform::EventPump pump{time};
    RecordingView view;
    ScriptRunner runner{TRunnerCommandLine({(folder.path() / "job.ftp").string()}), view, RunScriptLines, pump};
};

TEST_F(Handlers, TheClientReportsAtLevelTwoToPortTwentyOne) {
    EXPECT_EQ(runner.Session.FTP->ReportLevel, 2);
    EXPECT_EQ(runner.Session.FTP->Port, 21);
}

TEST_F(Handlers, StatusTextsRestartTheWatchButNeverUndoAFailure) {
    // The three waits of 900 ms make 2700 ms, far past the 1000 ms interval, so the watch survives
    // only if each status text restarts it.
    runner.Session.StartTransferWatch(1000);
    EXPECT_TRUE(runner.State.LastSuccess);
    advance(900);
    runner.FTPStatus("530-Not now\r\n");
    EXPECT_FALSE(runner.State.LastSuccess);
    advance(900);
    runner.FTPStatus("226 Done\r\n");
    EXPECT_FALSE(runner.State.LastSuccess) << "a later status text does not turn the 530 into a success";
    advance(900);
    EXPECT_TRUE(runner.Session.TTimeOut.enabled()) << "each status gave the watch its full interval again";
    EXPECT_EQ(view.lines, (Lines{"   ---> 530-Not now", "   ---> 226 Done"}));
}

TEST_F(Handlers, TheWatchdogFailsTheTransferAndTimesTheClientOut) {
    runner.Session.StartTransferWatch(500);
    // The 20 ms beyond the interval leave room for the 10 ms steps.
    advance(520);
    EXPECT_FALSE(runner.State.LastSuccess);
    // The watch switches itself off when it fires, so one stalled transfer is failed once.
    EXPECT_FALSE(runner.Session.TTimeOut.enabled());
    EXPECT_TRUE(runner.Session.FTP->TimedOut);
}

TEST_F(Handlers, StatusTextsAfterTheRunAreIgnored) {
    runner.State.RunFinished = true;
    runner.FTPStatus("221 Bye\r\n");
    EXPECT_TRUE(view.lines.empty());
}

TEST_F(Handlers, SocketErrorsAreLoggedExceptNotASocket) {
    // Three outcomes are told apart: 10038 is dropped, 10054 is logged but leaves LastSuccess
    // alone, and 530 is logged and clears it.
    runner.FTPError(10038, "Unknown Error No. 10038");
    EXPECT_TRUE(view.lines.empty());
    runner.FTPError(10054, "Unknown Error No. 10054");
    EXPECT_TRUE(runner.State.LastSuccess);
    runner.FTPError(530, "Login");
    EXPECT_FALSE(runner.State.LastSuccess);
    EXPECT_EQ(view.lines, (Lines{"   ---> Error 10054 - Message: Unknown Error No. 10054", "   ---> Error 530 - Message: Login"}));
}

// The handler is the same both times; QuietDisconnect alone decides whether the two lines appear.
TEST_F(Handlers, APeerDisconnectIsLoggedUnlessTheRunnerClosesItself) {
    runner.State.QuietDisconnect = true;
    runner.FTPDisconnect();
    EXPECT_TRUE(view.lines.empty());
    runner.State.QuietDisconnect = false;
    runner.FTPDisconnect();
    EXPECT_EQ(view.lines, (Lines{"   ---> Disconnected by peer!", "   ---> FTP connection closed!"}));
}

TEST_F(Handlers, HostEventsNameTheHost) {
    runner.Session.FTP->Host = "ftp..example.invalid";
    // Starts as true, so the check proves that the handler itself writes false. The same goes for
    // the second use below, whose handler adds no log line.
    bool handled = true;
    runner.FTPInvalidHost(handled);
    EXPECT_FALSE(handled);
    runner.FTPHostResolved();
    runner.FTPConnectionFailed();
    handled = true;
    runner.FTPConnectionRequired(handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(view.lines, (Lines{"   ---> Host ftp..example.invalid invalid!", "   ---> Resolving host ftp..example.invalid",
                                 "   ---> Connection to ftp..example.invalid Failed!"}));
}

TEST_F(Handlers, ThePasswordPromptSetsBothOnOk) {
    runner.Session.FTP->UserID = "anna";
    view.answer = RunnerView::PasswordAnswer::Ok;
    view.answerUser = "bert";
    // An empty password given with OK is a valid answer: the prompt still counts as handled and
    // the new user name is taken.
    view.answerPassword = "";
    bool handled = false;
    runner.FTPAuthenticationNeeded(handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(runner.Session.FTP->UserID, "bert");
    EXPECT_EQ(runner.Session.FTP->Password, "");
    EXPECT_EQ(view.beeps, 1);
}

TEST_F(Handlers, ThePasswordPromptClosedOtherwiseChangesNothing) {
    runner.Session.FTP->UserID = "anna";
    runner.Session.FTP->Password = "pw";
    view.answer = RunnerView::PasswordAnswer::Cancel;
    bool handled = true;
    runner.FTPAuthenticationNeeded(handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(runner.Session.FTP->UserID, "anna");
    EXPECT_EQ(runner.Session.FTP->Password, "pw");
    // Closing the prompt leaves no line, unlike a run that has no window to ask in.
    EXPECT_TRUE(view.lines.empty());
}

// The view's answer is left at its default here, which stands for having no window. The handler
// must then return without waiting for anyone.
TEST_F(Handlers, WithoutAWindowTheLoginGoesOnAndTheLogSaysWhy) {
    runner.Session.FTP->UserID = "anna";
    bool handled = true;
    runner.FTPAuthenticationNeeded(handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(runner.Session.FTP->UserID, "anna");
    EXPECT_EQ(view.lines, Lines{"   ---> User name or password missing, and no window to ask for them"});
}

TEST_F(Handlers, TheTransferWindowAppearsWithTheFirstPacketOfANamedTransfer) {
    // The status text follows each packet even while no window may show.
    runner.FTPPacketRecvd();
    EXPECT_EQ(view.statusText, "0 bytes received...");
    EXPECT_FALSE(view.transferVisible) << "transfer dialogs are off";
    runner.State.TransferDialogsOn = true;
    // The window needs both the switch and a file name; here only the switch is on.
    runner.FTPPacketSent();
    EXPECT_FALSE(view.transferVisible) << "no file name, no window";
    runner.Session.FTP->TransferFileName = "big.zip";
    runner.FTPTransactionStart();
    runner.FTPPacketSent();
    EXPECT_TRUE(view.transferVisible);
    EXPECT_EQ(view.statusText, "0 bytes sent...");
    EXPECT_EQ(view.transferLabels.file, "big.zip");
    EXPECT_EQ(view.transferLabels.elapsed, "<N/A>");
    runner.FTPTransactionStop();
    EXPECT_FALSE(view.transferVisible);
    EXPECT_EQ(view.lines, (Lines{"   ---> Starting transaction...", "   ---> Transaction finished..."}));
}

// Cancel sets the flag and also starts the Halta timer, so the program closes from a later pump
// pass and not inside this call.
TEST_F(Handlers, CancelWithoutAConnectionClosesTheProgram) {
    runner.Cancel();
    EXPECT_TRUE(runner.State.CancelRequested);
    EXPECT_TRUE(runner.Halta.enabled());
}

// The switch matters only for opening the window. A packet that arrives after switching off
// doesn't hide it, and the end of the transaction hides it whatever the switch says.
TEST_F(Handlers, SwitchingOffLeavesAShowingWindowUntilTheTransactionStops) {
    runner.State.TransferDialogsOn = true;
    runner.Session.FTP->TransferFileName = "a";
    runner.FTPPacketRecvd();
    runner.State.TransferDialogsOn = false;
    runner.FTPPacketRecvd();
    EXPECT_TRUE(view.transferVisible);
    runner.FTPTransactionStop();
    EXPECT_FALSE(view.transferVisible);
}

}  // namespace
}  // namespace runner
