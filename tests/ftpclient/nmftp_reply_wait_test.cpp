// Replies a silent server owes. Every reply (the greeting, the login replies, the replies to
// commands, the first and the final reply of a transfer) is waited for at most the connection
// time-out; then the connection is closed and nothing more is sent. An owner that calls off the
// client's waits ends any of them at once, with no bound needed.
#include "fixtures/fake_ftp_peer.h"
#include "fixtures/temp_folder.h"
#include "ftp_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using fixtures::FakeFtpPeer;
using ftpclient::TNMFTP;
using testsupport::FtpEvents;
using namespace std::chrono_literals;

namespace {

struct SilentRow {
    const char* rule;
    std::function<void(FakeFtpPeer&)> script;  // ends where the server falls silent
    std::function<void(TNMFTP&, const fixtures::TempFolder&)> afterLogin;  // the operation that waits, if not the login
    // True once the client waits for the reply that never comes.
    std::function<bool(const TNMFTP&, const FtpEvents&, const FakeFtpPeer&)> waiting;
};

bool Received(const FakeFtpPeer& peer, const std::string& command) {
    const auto transcript = peer.transcript();
    return std::find(transcript.begin(), transcript.end(), command) != transcript.end();
}

void LoggedIn(FakeFtpPeer& peer) { peer.reply("220 Ready").expect("USER anna", "230 In"); }

std::vector<SilentRow> SilentRows() {
    return {
        {"a greeting that never comes", [](FakeFtpPeer&) {}, nullptr,
         [](const TNMFTP&, const FtpEvents& events, const FakeFtpPeer&) { return events.saw("status:ReadLn"); }},
        {"no reply to USER", [](FakeFtpPeer& peer) { peer.reply("220 Ready").expect("USER anna"); }, nullptr,
         [](const TNMFTP&, const FtpEvents&, const FakeFtpPeer& peer) { return Received(peer, "USER anna"); }},
        {"no reply to PASS",
         [](FakeFtpPeer& peer) { peer.reply("220 Ready").expect("USER anna", "331 Pw").expect("PASS secret"); },
         nullptr,
         [](const TNMFTP&, const FtpEvents&, const FakeFtpPeer& peer) { return Received(peer, "PASS secret"); }},
        {"no reply to a command", [](FakeFtpPeer& peer) { LoggedIn(peer); peer.expect("SITE job"); },
         [](TNMFTP& ftp, const fixtures::TempFolder&) { ftp.ExecuteCommand("SITE job"); },
         [](const TNMFTP&, const FtpEvents&, const FakeFtpPeer& peer) { return Received(peer, "SITE job"); }},
        {"no first reply to RETR",
         [](FakeFtpPeer& peer) {
             LoggedIn(peer);
             peer.expect("PORT *", "200 OK").expect("RETR a.txt");
         },
         [](TNMFTP& ftp, const fixtures::TempFolder& folder) {
             ftp.RetrieveFile("a.txt", (folder.path() / "a.txt").string());
         },
         [](const TNMFTP&, const FtpEvents&, const FakeFtpPeer& peer) { return Received(peer, "RETR a.txt"); }},
        {"no final reply after a download",
         [](FakeFtpPeer& peer) {
             LoggedIn(peer);
             peer.expect("PORT *", "200 OK").expect("RETR a.txt", "150 Here").sendData("abc");
         },
         [](TNMFTP& ftp, const fixtures::TempFolder& folder) {
             ftp.RetrieveFile("a.txt", (folder.path() / "a.txt").string());
         },
         [](const TNMFTP&, const FtpEvents& events, const FakeFtpPeer&) { return events.saw("status:Received 3 Bytes"); }},
        {"no final reply after a listing",
         [](FakeFtpPeer& peer) {
             LoggedIn(peer);
             peer.expect("PORT *", "200 OK").expect("LIST", "150 Here").sendData("-rw-r--r-- 1 a a 5 Jan  1  2020 x\r\n");
         },
         [](TNMFTP& ftp, const fixtures::TempFolder&) { (void)ftp.List(""); },
         [](const TNMFTP&, const FtpEvents& events, const FakeFtpPeer&) {
             return std::any_of(events.statuses.begin(), events.statuses.end(),
                                [](const std::string& s) { return s.rfind("Received ", 0) == 0; });
         }},
    };
}

// Connects and runs the row's operation; the message of what it raised ("" when nothing).
std::string RunSilent(const SilentRow& row, TNMFTP& ftp, FakeFtpPeer& peer, FtpEvents& events) {
    row.script(peer);
    peer.stall();
    peer.start();
    events.attach(ftp, 8);
    testsupport::PointAt(ftp, peer.host(), peer.port(), "anna", "secret");
    fixtures::TempFolder folder("reply-wait");
    try {
        ftp.Connect();
        if (row.afterLogin) row.afterLogin(ftp, folder);
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

TEST(ReplyWaitTest, ASilentServerIsGivenUpAfterTheConnectionTimeOut) {
    for (const SilentRow& row : SilentRows()) {
        FtpEvents events;  // outlives the client, which reports while it goes
        TNMFTP ftp;
        FakeFtpPeer peer;
        ftp.Timeout = 1000;
        EXPECT_EQ(RunSilent(row, ftp, peer, events), "No reply from the server within 1 s") << row.rule;
        EXPECT_FALSE(ftp.IsConnected()) << row.rule << ": the connection is closed";
        ASSERT_TRUE(peer.finish()) << row.rule;
        EXPECT_FALSE(Received(peer, "QUIT")) << row.rule << ": nothing more goes to a silent server";
    }
}

TEST(ReplyWaitTest, CalledOffWaitsEndAtOnceWithoutABound) {
    for (const SilentRow& row : SilentRows()) {
        FtpEvents events;  // outlives the client, which reports while it goes
        TNMFTP ftp;
        FakeFtpPeer peer;
        ftp.Timeout = 0;
        // Called off only inside the reply wait itself: the last thing the client reported is its read.
        ftp.WaitCancelled = [&] {
            return !events.statuses.empty() && events.statuses.back() == "ReadLn" && row.waiting(ftp, events, peer);
        };
        EXPECT_EQ(RunSilent(row, ftp, peer, events), "Reply Canceled") << row.rule;
        ftp.WaitCancelled = [] { return true; };  // the logout too: the server stays silent
        try {
            ftp.Disconnect();
        } catch (const ftpclient::EAbortError&) {
            // A logout whose QUIT was called off before it went out.
        }
        EXPECT_FALSE(ftp.IsConnected()) << row.rule;
        ASSERT_TRUE(peer.finish()) << row.rule;
    }
}

struct DripRow {
    const char* rule;
    std::function<void(FakeFtpPeer&)> opening;  // up to the data, after the login
    std::function<void(TNMFTP&, const fixtures::TempFolder&)> transfer;
};

// The final reply grows by a line 300 ms and 600 ms after the data: two come within the 1 s, the
// third (at 1.4 s) after the connection closed.
TEST(ReplyWaitTest, AFinalReplyIsDueWithinOneTimeOutHoweverManyLinesCome) {
    const std::vector<DripRow> rows{
        {"a download",
         [](FakeFtpPeer& peer) { peer.expect("PORT *", "200 OK").expect("RETR a.txt", "150 Here").sendData("abc"); },
         [](TNMFTP& ftp, const fixtures::TempFolder& folder) {
             ftp.RetrieveFile("a.txt", (folder.path() / "a.txt").string());
         }},
        {"a listing",
         [](FakeFtpPeer& peer) {
             peer.expect("PORT *", "200 OK").expect("LIST", "150 Here").sendData("-rw-r--r-- 1 a a 5 Jan  1  2020 x\r\n");
         },
         [](TNMFTP& ftp, const fixtures::TempFolder&) { (void)ftp.List(""); }},
    };
    for (const DripRow& row : rows) {
        FtpEvents events;  // outlives the client, which reports while it goes
        TNMFTP ftp;
        FakeFtpPeer peer;
        ftp.Timeout = 1000;
        LoggedIn(peer);
        row.opening(peer);
        for (int line = 0; line < 3; ++line) peer.pause(line < 2 ? 300ms : 800ms).sendRaw("226-still going\r\n");
        SilentRow silent{row.rule, [](FakeFtpPeer&) {}, row.transfer, nullptr};
        EXPECT_EQ(RunSilent(silent, ftp, peer, events), "No reply from the server within 1 s") << row.rule;
        EXPECT_EQ(std::count(events.statuses.begin(), events.statuses.end(), "226-still going"), 2) << row.rule;
        EXPECT_FALSE(ftp.IsConnected()) << row.rule;
        (void)peer.finish();
        EXPECT_EQ(peer.mismatches(), std::vector<std::string>{"the client closed the connection before a reply"})
            << row.rule;
    }
}

TEST(ReplyWaitTest, AReplyWithinTheTimeOutIsTakenAsEver) {
    FtpEvents events;
    TNMFTP ftp;
    FakeFtpPeer peer;
    ftp.Timeout = 1000;
    LoggedIn(peer);
    peer.expect("PORT *", "200 OK").expect("RETR a.txt", "150 Here").sendData("abc").reply("226 Done");
    peer.expect("QUIT", "221 Bye");
    peer.start();
    events.attach(ftp);
    testsupport::PointAt(ftp, peer.host(), peer.port(), "anna", "secret");
    fixtures::TempFolder folder("reply-wait");
    ftp.Connect();
    ftp.RetrieveFile("a.txt", (folder.path() / "a.txt").string());
    EXPECT_TRUE(events.saw("status:226 Done"));
    ftp.Disconnect();
    EXPECT_TRUE(peer.finish()) << ::testing::PrintToString(peer.mismatches());
}

}  // namespace
