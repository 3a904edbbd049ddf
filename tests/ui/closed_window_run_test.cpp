// Closing the runner's window while a script runs, under Qt's offscreen platform, wired as the
// halcrest program wires it: the close is the Cancel button. The wait in progress ends, the
// run stops before its next line, writes its end line, and the event loop ends once the run
// has returned, with the status that Cancel gives.
#include "fixtures/fake_ftp_peer.h"
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"
#include "platform/event_pump.h"
#include "platform/timer.h"
#include "runner/commands/interpreter.h"
#include "runner/run/run_wait.h"
#include "runner/run/script_runner.h"
#include "runner/ui/qt/runner_window.h"

#include "offscreen_app.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <optional>

namespace runner {
namespace {

using fixtures::FakeFtpPeer;
using Lines = std::vector<std::string>;
using platform::Millis;

bool Holds(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

struct CloseRow {
    const char* wait;
    // The script, which works in `folder`; the peer gets its part first.
    std::function<std::string(FakeFtpPeer& peer, const std::string& folder)> setUp;
    // True once the run waits where the row says.
    std::function<bool(const FakeFtpPeer& peer, const Lines& log)> waiting;
    // The log's last lines before the end lines, each there once: the run went round no loop.
    Lines last;
};

std::string Login(const FakeFtpPeer& peer) {
    return "HOST=127.0.0.1\r\nPORT=" + std::to_string(peer.port()) + "\r\nUSER=anna\r\nPASSWORD=s3cret\r\nCONNECT\r\n";
}

std::vector<CloseRow> CloseRows() {
    return {
        {"a polling loop's WAITSECONDS",
         [](FakeFtpPeer&, const std::string&) {
             return ":loop\r\nWAITSECONDS 5\r\nIF local-exists(stopflag)\r\nGOTO end\r\nENDIF\r\nGOTO loop\r\n:end\r\n"
                    "PROXYUSER=after the loop\r\n";
         },
         [](const FakeFtpPeer&, const Lines& log) { return Holds(log, "   ---> Waiting 5 seconds..."); },
         {" WAITSECONDS 5", "   ---> Waiting 5 seconds..."}},
        {"a GET whose data stalls",
         [](FakeFtpPeer& peer, const std::string& folder) {
             peer.reply("220 Ready").expect("USER anna", "331 Password").expect("PASS s3cret", "230 In");
             peer.expect("PWD", "257 \"/\"").expect("TYPE I", "200 Type set").expect("SIZE a.txt", "213 3");
             peer.expect("PORT *", "200 OK").expect("RETR a.txt", "150 Sending").sendDataThenHold("ab").stall();
             return Login(peer) + "GET a.txt \"" + folder + "/a.txt\"\r\nPROXYUSER=next line\r\n";
         },
         [](const FakeFtpPeer& peer, const Lines&) {
             const auto commands = peer.transcript();
             return std::find(commands.begin(), commands.end(), "RETR a.txt") != commands.end();
         },
         {"   ---> 150 Sending", "   ---> Starting transaction...", "   ---> Transaction finished...",
          "   ---> Error during GET: Socket send aborted"}},
    };
}

TEST(ClosedWindowRun, ClosingTheWindowCancelsTheRunAndEndsTheProgram) {
    uitest::App();
    for (const CloseRow& row : CloseRows()) {
        FakeFtpPeer peer;
        fixtures::TempFolder folder("halcrest-ui-close");
        folder.write("job.ftp", row.setUp(peer, folder.path().string()));
        peer.start();
        const auto logPath = folder.path() / "job.History.txt";

        platform::SystemTime time;
        platform::EventPump pump(time);
        pump.setAfterPass([] { QCoreApplication::processEvents(); });
        QtRunnerWindow window(pump);
        ScriptRunner runner(TRunnerCommandLine({(folder.path() / "job.ftp").string()}), window, RunScriptLines, pump);
        window.onCancel([&] { runner.Cancel(); });
        window.onCloseQuery([&] { runner.CloseRequested(); });
        window.endWaitsWhen([&] { return WaitInterrupted(runner.State, pump); });
        window.show();

        // The user closes the window a moment after the run got into its wait.
        std::optional<platform::Clock::time_point> seen;
        platform::Timer closer(Millis(50), pump);
        closer.onTimer([&] {
            if (!seen && std::filesystem::exists(logPath) && row.waiting(peer, fixtures::ReadLogLines(logPath)))
                seen = time.now();
            if (seen && time.now() - *seen > Millis(300)) {
                closer.setEnabled(false);
                window.close();
            }
        });
        closer.setEnabled(true);
        bool guardFired = false;
        platform::Timer guard(Millis(15000), pump);
        guard.onTimer([&] {
            guardFired = true;
            runner.State.CancelRequested = true;
            pump.terminate();
        });
        guard.setEnabled(true);
        pump.run();

        EXPECT_FALSE(guardFired) << row.wait << ": the program did not end";
        EXPECT_FALSE(window.isVisible()) << row.wait;
        EXPECT_TRUE(runner.State.CancelRequested) << row.wait;
        EXPECT_EQ(runner.ExitStatus(), kExitNormalEnd) << row.wait << ": the status the Cancel button gives";
        const Lines log = fixtures::MaskDates(fixtures::ReadLogLines(logPath));
        Lines ending = row.last;
        ending.insert(ending.end(), {"", "**** <now>: End script job.ftp ****", ""});
        ASSERT_GE(log.size(), ending.size()) << row.wait;
        EXPECT_EQ(Lines(log.end() - static_cast<std::ptrdiff_t>(ending.size()), log.end()), ending)
            << row.wait << ": the run stops before its next line\n" << ::testing::PrintToString(log);
        for (const std::string& line : row.last)
            EXPECT_EQ(std::count(log.begin(), log.end(), line), 1) << row.wait << ": " << line;
    }
}

}  // namespace
}  // namespace runner
