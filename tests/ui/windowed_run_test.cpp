// The built halcrest with its window (no /hide) under Qt's offscreen platform: the process
// exits when the window closes, with the same status as a run without a window; a cancel
// signal ends every window that waits for the user.
#include "fixtures/fake_ftp_peer.h"
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <optional>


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

// A window that waits for the user, with or without an FTP connection open: SIGTERM or SIGINT
// closes it as its Cancel would, the run stops before its next line, writes its end line and
// exits with 128 + the signal. The logout after it still says QUIT.
struct WindowWaitRow {
    const char* window;
    bool connected;  // logged in to a fake peer before the window opens
    std::string lines;  // after the login, if any; PROXYUSER=next line follows
    const char* waitingLine;  // the log line after which the window waits
    int signal;
};

std::string LoginTo(const fixtures::FakeFtpPeer& peer, const std::string& password) {
    return "HOST=127.0.0.1\r\nPORT=" + std::to_string(peer.port()) + "\r\nUSER=anna\r\nPASSWORD=" + password +
           "\r\nCONNECT\r\n";
}

TEST(WindowedRun, ACancelSignalEndsEveryWindowThatWaitsForTheUser) {
    const std::vector<WindowWaitRow> rows{
        {"a message box", false, "MESSAGE \"Waiting for you\" 0\r\n", " MESSAGE \"Waiting for you\" 0", SIGTERM},
        {"a message box, connected", true, "MESSAGE \"Waiting for you\" 0\r\n", " MESSAGE \"Waiting for you\" 0", SIGTERM},
        {"a message box that closes itself later, connected", true, "MESSAGE \"Later\" 60\r\n", " MESSAGE \"Later\" 60",
         SIGINT},
        {"the input box, connected", true, "INPUT ANSWER \"Which one?\"\r\n", " INPUT ANSWER \"Which one?\"", SIGTERM},
        {"the text editor, connected", true, "EDITTEXT TEXT \"edit me\"\r\n", " EDITTEXT TEXT \"edit me\"", SIGTERM},
        {"the password prompt of a login", false, "", "   ---> 220 Ready", SIGTERM},
    };
    // The rows are whole runs of their own, each with its own peer; they run side by side.
    std::vector<std::unique_ptr<fixtures::FakeFtpPeer>> peers;
    std::vector<std::unique_ptr<fixtures::TempFolder>> folders;
    std::vector<std::future<fixtures::HalcrestResult>> runs;
    for (const auto& row : rows) {
        auto& peer = *peers.emplace_back(std::make_unique<fixtures::FakeFtpPeer>());
        std::string script = row.lines;
        if (row.connected) {
            peer.reply("220 Ready").expect("USER anna", "331 Password").expect("PASS s3cret", "230 In");
            peer.expect("PWD", "257 \"/\"").expect("QUIT", "221 Bye");
            script = LoginTo(peer, "s3cret") + script;
        } else if (row.lines.empty()) {
            // No password: the login asks for one once the greeting came.
            peer.reply("220 Ready").stall();
            script = LoginTo(peer, "");
        }
        peer.start();
        auto& work = *folders.emplace_back(std::make_unique<fixtures::TempFolder>("halcrest-windowed"));
        work.write("job.ftp", script + "PROXYUSER=next line\r\n");
        runs.push_back(std::async(std::launch::async, [&work, &row] {
            const auto logPath = work.path() / "job.History.txt";
            // A short settling time once the runner got there, so that the window is open.
            std::optional<std::chrono::steady_clock::time_point> seen;
            auto ready = [&] {
                if (!seen && fixtures::LogHolds(logPath, row.waitingLine)) seen = std::chrono::steady_clock::now();
                return seen && std::chrono::steady_clock::now() - *seen > std::chrono::milliseconds(500);
            };
            return fixtures::RunHalcrestSignalled({"job.ftp"}, work.path(), logPath, ready, row.signal, 20, kOffscreen);
        }));
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const WindowWaitRow& row = rows[i];
        const fixtures::HalcrestResult result = runs[i].get();
        EXPECT_EQ(result.exitCode, 128 + row.signal) << row.window << ": " << result.standardError;
        const std::vector<std::string> log = fixtures::MaskDates(result.log);
        ASSERT_GE(log.size(), 3u) << row.window;
        EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
                  (std::vector<std::string>{"", "**** <now>: End script job.ftp ****", ""}))
            << row.window;
        EXPECT_EQ(std::find(log.begin(), log.end(), " PROXYUSER=next line"), log.end())
            << row.window << ": the run stops before its next line\n" << ::testing::PrintToString(log);
        if (row.connected) {
            EXPECT_TRUE(peers[i]->finish(std::chrono::seconds(5)))
                << row.window << ": " << ::testing::PrintToString(peers[i]->mismatches());
        }
    }
}

}  // namespace
