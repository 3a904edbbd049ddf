// The Cancel button during "SENDEMAIL": a server that never greets holds the send until Cancel,
// which ends the exchange, logs the failure and hands it on to the line loop.
#include "fixtures/socket_io.h"
#include "fixtures/temp_folder.h"
#include "platform/time_source.h"
#include "runner/commands/interpreter.h"
#include "runner/ftp/recording_view.h"
#include "runner/run/script_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace runner {
namespace {

using Lines = std::vector<std::string>;

// Runs a mail script on the test's thread while a second thread plays the server. That thread
// accepts the connection and only then posts the cancel request to the event pump, so the cancel
// cannot come before the send has connected. The pump has to run the posted call during the
// blocked send; otherwise the send would go on waiting for a greeting.
TEST(MailCancel, CancelDuringASendFailsItAndEndsTheRun) {
    fixtures::TempFolder folder{"halcrest-mail-cancel"};
    platform::SystemTime time;
    platform::EventPump pump{time};
    RecordingView view;
    ScriptRunner runner{TRunnerCommandLine({(folder.path() / "job.ftp").string()}), view, RunScriptLines, pump};
    runner.Starta.setEnabled(false);
    runner.Log.LogPath = (folder.path() / "job.History.txt").string();

    fixtures::Fd listener = fixtures::ListenLoopback();
    std::thread silentServer([&] {
        fixtures::Fd peer = fixtures::AcceptUntil(listener.get(), fixtures::DeadlineIn(std::chrono::seconds(30)));
        // Posting leaves the change of State to the pump instead of making it on the server's
        // thread.
        pump.post([&runner] { runner.State.CancelRequested = true; });
        // Reading on without answering holds the connection open until the runner closes it or 30
        // s pass.
        fixtures::LineReader reader;
        (void)reader.readAll(peer.get(), fixtures::DeadlineIn(std::chrono::seconds(30)));
    });
    const Lines script{"LET EmailServer=127.0.0.1",
                       "LET EmailPort=" + std::to_string(fixtures::LocalPort(listener.get())),
                       "LET EmailSender=ops@example.test", "ADDRECIPIENT ann@example.test", "SENDEMAIL",
                       "LET after=never"};
    bool escaped = false;
    try {
        runner.ExecuteScript(script);
    } catch (const std::exception&) {
        // Only noted here, so that the thread is joined before any check.
        escaped = true;
    }
    silentServer.join();
    EXPECT_TRUE(escaped) << "with error dialogs on, the cancelled send ends the run";
    EXPECT_FALSE(runner.State.LastSuccess);
    EXPECT_NE(std::find(view.lines.begin(), view.lines.end(), "           Error message: Mail send canceled"),
              view.lines.end())
        << ::testing::PrintToString(view.lines);
    EXPECT_EQ(std::find(view.lines.begin(), view.lines.end(), " LET after=never"), view.lines.end());
    EXPECT_EQ(runner.Mail.MailToList, " <ann@example.test>") << "a failed send keeps its recipients";
    EXPECT_EQ(view.statusText, "");
}

}  // namespace
}  // namespace runner
