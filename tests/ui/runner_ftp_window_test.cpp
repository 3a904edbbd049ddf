// The runner's FTP handlers with the Qt windows, under Qt's offscreen platform: the transfer
// window follows a transfer, and the password prompt fills in the login.
#include "fixtures/temp_folder.h"
#include "platform/event_pump.h"
#include "runner/commands/interpreter.h"
#include "runner/run/script_runner.h"
#include "runner/ui/qt/input_password.h"
#include "runner/ui/qt/runner_window.h"
#include "runner/ui/qt/transfer_dialog.h"

#include "offscreen_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace runner {
namespace {

using uitest::App;

// Calls the runner's handlers directly, without pumping events for a script. The members are built
// in the order they are declared and destroyed in reverse, so that order matters: the application
// comes before the window, the clock before the pump, and the runner, which is given both window
// and pump, comes last.
class FtpWindow : public ::testing::Test {
protected:
    FtpWindow() {
        runner.Starta.setEnabled(false);
        runner.Log.LogPath = (folder.path() / "job.History.txt").string();
    }
    // Neither pointer is checked, so the transfer window must exist and hold a label of that name.
    // The test asserts that the window is visible before its first call.
    QString Label(const char* name) const {
        return window.transferDialog()->findChild<QLabel*>(name)->text();
    }

    QApplication& app = App();
    fixtures::TempFolder folder{"halcrest-ui-ftp"};
    platform::ManualTime time;
    platform::EventPump pump{time};
    QtRunnerWindow window{pump};
    ScriptRunner runner{TRunnerCommandLine({(folder.path() / "job.ftp").string()}), window, RunScriptLines, pump};
};

// The clock is a manual one and stands still until advance, so the texts are exact. At the first
// packet no time has passed and no bytes have moved, hence the placeholders for elapsed time and
// rate.
TEST_F(FtpWindow, TheTransferWindowAppearsWithTheFirstPacketAndHidesAtTheStop) {
    runner.State.TransferDialogsOn = true;
    runner.Session.FTP->TransferFileName = "big.zip";
    runner.Session.FTP->ExpectedSize = 3000000;
    runner.FTPTransactionStart();
    runner.FTPPacketRecvd();
    ASSERT_TRUE(window.transferDialog()->isVisible());
    EXPECT_EQ(window.transferDialog()->windowTitle(), "File transfer...");
    EXPECT_EQ(Label("lblFile"), "big.zip");
    EXPECT_EQ(Label("lblTransferred"), "0");
    EXPECT_EQ(Label("lblElapsed"), "<N/A>");
    EXPECT_EQ(Label("lblRate"), "<unknown>");
    EXPECT_EQ(window.findChild<QLabel*>("Label1")->text(), "0 bytes received...");

    // Three seconds now lie between the start and this packet, which gives "3 sec" and a rate of 0
    // bytes in 3 seconds.
    time.advance(platform::Millis(3000));
    runner.FTPPacketRecvd();
    EXPECT_EQ(Label("lblElapsed"), "3 sec");
    EXPECT_EQ(Label("lblRate"), "0 bytes/sec") << "nothing moved outside a transfer";

    runner.FTPTransactionStop();
    EXPECT_FALSE(window.transferDialog()->isVisible());
}

TEST_F(FtpWindow, ThePasswordPromptFillsInTheLoginOnOk) {
    runner.Session.FTP->UserID = "anna";
    // Queued before the handler is called, because the handler returns only when the prompt is
    // closed. The timer fires inside the prompt's own event loop, where the prompt is the active
    // modal widget, and accept() ends that loop.
    QTimer::singleShot(0, [] {
        auto* prompt = qobject_cast<TfrmInputPassword*>(QApplication::activeModalWidget());
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->windowTitle(), "Password needed...");
        EXPECT_EQ(prompt->edtUsername->text(), "anna");
        EXPECT_EQ(prompt->edtPassword->echoMode(), QLineEdit::Password);
        prompt->edtUsername->setText("bert");
        prompt->edtPassword->setText("s3cret");
        prompt->accept();
    });
    // Starts as the opposite of the expected result, so the handler has to set it. The cancel test
    // starts from true for the same reason.
    bool handled = false;
    runner.FTPAuthenticationNeeded(handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(runner.Session.FTP->UserID, "bert");
    EXPECT_EQ(runner.Session.FTP->Password, "s3cret");
}

TEST_F(FtpWindow, ThePasswordPromptCancelledChangesNothing) {
    runner.Session.FTP->UserID = "anna";
    runner.Session.FTP->Password = "old";
    QTimer::singleShot(0, [] {
        auto* prompt = qobject_cast<TfrmInputPassword*>(QApplication::activeModalWidget());
        ASSERT_NE(prompt, nullptr);
        prompt->edtUsername->setText("bert");
        // The name is edited before the cancel, so the checks below show that an edit is dropped
        // and not just that nothing was typed.
        prompt->reject();
    });
    bool handled = true;
    runner.FTPAuthenticationNeeded(handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(runner.Session.FTP->UserID, "anna");
    EXPECT_EQ(runner.Session.FTP->Password, "old");
}

}  // namespace
}  // namespace runner
