// A transfer or listing that the watchdog ended still has its final reply coming. The next
// command reads and reports it first, waiting for it as for any reply (the connection
// time-out), so it is never taken for that command's own reply. When it does not come, the
// connection is closed as for any silent server.
#include "fixtures/fake_ftp_peer.h"
#include "fixtures/temp_folder.h"
#include "ftp_support.h"

#include <gtest/gtest.h>

using fixtures::FakeFtpPeer;
using ftpclient::TNMFTP;
using ftpclient::TPowersock;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

namespace {

// Ends a transfer as the runner's watchdog does: at its first data.
void DownloadEndedByTheWatchdog(TNMFTP& ftp, const fixtures::TempFolder& folder) {
    ftp.OnPacketRecvd = [&ftp](TPowersock&) { ftp.ForceTimeout(); };
    EXPECT_THROW(ftp.RetrieveFile("held", (folder.path() / "held").string()), ftpclient::EAbortError);
}

void ListingEndedByTheWatchdog(TNMFTP& ftp, const fixtures::TempFolder&) {
    auto timer = ftp.Pump().startTimer(platform::Millis(200), [&ftp] { ftp.ForceTimeout(); });
    ftp.ListRemote("");
    ftp.Pump().stopTimer(timer);
}

void DeleteGone(TNMFTP& ftp) { ftp.DeleteRemote("gone.txt"); }

// As the runner does before it arms the watchdog for the next transfer: the ended transfer's
// time-out is still set then.
void SettledThenDeleteGone(TNMFTP& ftp) {
    EXPECT_TRUE(ftp.TimedOut);
    ftp.SettleOwedReply();
    EXPECT_FALSE(ftp.FinalReplyOwed);
    DeleteGone(ftp);
}

struct OwedRow {
    const char* rule;
    const char* command;  // the one that opened the data: "RETR held" or "LIST"
    std::function<void(TNMFTP&, const fixtures::TempFolder&)> transfer;
    std::function<void(FakeFtpPeer&)> afterData;  // the server's late reply, and the DELE if it comes
    std::string raised;   // what the calls after the transfer raised; "" when they succeeded
    Lines statuses;       // from those calls on
    bool connected;       // after them
    std::function<void(TNMFTP&)> next = DeleteGone;
};

void PrintTo(const OwedRow& row, std::ostream* out) { *out << row.rule; }

const OwedRow kOwedRows[] = {
    {"ALate226IsReadBeforeTheNextCommand", "RETR held", DownloadEndedByTheWatchdog,
     [](FakeFtpPeer& peer) {
         peer.pause(700ms).reply("226 Transfer complete").expect("DELE gone.txt", "550 No such file");
     },
     "550 No such file\r\n", {"226 Transfer complete", "DELE gone.txt", "550 No such file"}, true},
    {"ALate426AfterAListing", "LIST", ListingEndedByTheWatchdog,
     [](FakeFtpPeer& peer) {
         peer.pause(700ms).reply("426 Connection closed; transfer aborted.").expect("DELE gone.txt", "250 Deleted");
     },
     "", {"426 Connection closed; transfer aborted.", "DELE gone.txt", "250 Deleted"}, true},
    {"AnImmediate426KeepsTheConnection", "RETR held", DownloadEndedByTheWatchdog,
     [](FakeFtpPeer& peer) {
         peer.reply("426 Connection closed; transfer aborted.").expect("DELE gone.txt", "250 Deleted");
     },
     "", {"426 Connection closed; transfer aborted.", "DELE gone.txt", "250 Deleted"}, true},
    {"AReplyThatNeverComesClosesTheConnection", "RETR held", DownloadEndedByTheWatchdog,
     [](FakeFtpPeer& peer) { peer.stall(); }, "No reply from the server within 1 s",
     {"No reply from the server within 1 s", "Request Close Socket"}, false},
    {"SettledItIsWaitedForUnderTheConnectionTimeOutAlone", "RETR held", DownloadEndedByTheWatchdog,
     [](FakeFtpPeer& peer) {
         peer.pause(700ms).reply("226 Transfer complete").expect("DELE gone.txt", "550 No such file");
     },
     "550 No such file\r\n", {"226 Transfer complete", "DELE gone.txt", "550 No such file"}, true,
     SettledThenDeleteGone},
    {"SettledItNeverComesAndTheConnectionCloses", "LIST", ListingEndedByTheWatchdog,
     [](FakeFtpPeer& peer) { peer.stall(); }, "No reply from the server within 1 s",
     {"No reply from the server within 1 s", "Request Close Socket"}, false, SettledThenDeleteGone},
};

class OwedReply : public ::testing::TestWithParam<OwedRow> {};

TEST_P(OwedReply, IsReadAndReportedBeforeTheNextCommand) {
    const OwedRow& row = GetParam();
    FakeFtpPeer peer;
    peer.reply("220 Ready").expect("USER anna", "230 In").expect("PORT *", "200 OK");
    peer.expect(row.command, "150 Here").sendDataThenHold("-rw-r--r-- 1 a a 5 Jan  1  2020 x\r\n");
    row.afterData(peer);
    if (row.connected) peer.expect("QUIT", "221 Bye");
    peer.start();
    testsupport::FtpEvents events;
    TNMFTP ftp;
    testsupport::PointAtPeer(ftp, events, peer, 1000);
    fixtures::TempFolder folder("owed-reply");
    TNMFTP::RemoteDirFile = (folder.path() / "Remote.dir").string();
    ftp.Connect();
    row.transfer(ftp, folder);
    events.statuses.clear();
    EXPECT_EQ(testsupport::WhatItRaises([&] { row.next(ftp); }), row.raised);
    EXPECT_EQ(events.statuses, row.statuses);
    EXPECT_EQ(ftp.IsConnected(), row.connected);
    if (row.connected) ftp.Disconnect();
    EXPECT_TRUE(peer.finish()) << ::testing::PrintToString(peer.mismatches());
}

INSTANTIATE_TEST_SUITE_P(Rows, OwedReply, ::testing::ValuesIn(kOwedRows),
                         [](const auto& info) { return std::string(info.param.rule); });

}  // namespace
