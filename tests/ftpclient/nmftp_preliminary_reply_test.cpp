// A 1yz reply says "expect another reply before proceeding": the client reports it and reads
// on, and the final reply decides, within the connection time-out of the command however many
// 1yz replies come. Only the command that opens a transfer or listing takes its 150 as the
// go-ahead for the data; a final reply in its place ends it with no data connection. The next
// command always gets its own reply.
#include "fixtures/fake_ftp_peer.h"
#include "fixtures/temp_folder.h"
#include "ftp_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

using fixtures::FakeFtpPeer;
using ftpclient::TNMFTP;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

namespace {

struct PreliminaryRow {
    const char* rule;
    std::function<void(FakeFtpPeer&)> steps;  // after the login, before the NOOP that follows
    std::function<void(TNMFTP&)> command;
    std::string raised;  // what the command raised; "" when it succeeded
    Lines statuses;      // from the command on, the NOOP after it included
};

void Mkd(TNMFTP& ftp) { ftp.MakeRemoteDir("new"); }

const char kNoDataConnection[] =
    "Nothing transferred: the server gave its final reply without opening the data connection";

// Nothing is written: an existing local file keeps what it had.
void RetrieveAnsweredAtOnce(TNMFTP& ftp) {
    fixtures::TempFolder folder("preliminary-retrieve");
    folder.write("a.txt", "kept");
    try {
        ftp.RetrieveFile("a.txt", folder.file("a.txt").string());
    } catch (...) {
        EXPECT_EQ(folder.read("a.txt"), "kept");
        throw;
    }
}

void StoreAnsweredAtOnce(TNMFTP& ftp) {
    fixtures::TempFolder folder("preliminary-store");
    folder.write("up.txt", "hello");
    ftp.StoreFile(folder.file("up.txt").string(), "up.txt");
}

void PrintTo(const PreliminaryRow& row, std::ostream* out) { *out << row.rule; }

const PreliminaryRow kPreliminaryRows[] = {
    {"ARefusalAfterA150Decides",
     [](FakeFtpPeer& peer) { peer.expect("MKD new", "150 working on it").pause(200ms).reply("550 permission denied"); },
     Mkd, "550 permission denied\r\n",
     {"MKD new", "150 working on it", "550 permission denied", "NOOP", "200 NOOP ok"}},
    {"BothRepliesInOnePacket",
     [](FakeFtpPeer& peer) { peer.expect("MKD new", "150 working on it\r\n550 permission denied"); }, Mkd,
     "550 permission denied\r\n", {"MKD new", "150 working on it", "550 permission denied", "NOOP", "200 NOOP ok"}},
    {"ASuccessAfterAMultiLine150",
     [](FakeFtpPeer& peer) { peer.expect("MKD new", "150-working\r\n150 on it").reply("257 \"/new\" created"); }, Mkd,
     "", {"MKD new", "150-working", "150 on it", "257 \"/new\" created", "NOOP", "200 NOOP ok"}},
    {"SeveralPreliminaryRepliesInARow",
     [](FakeFtpPeer& peer) { peer.expect("SITE job", "120 queued").reply("150 running").reply("200 done"); },
     [](TNMFTP& ftp) { ftp.ExecuteCommand("SITE job"); }, "",
     {"SITE job", "120 queued", "150 running", "200 done", "NOOP", "200 NOOP ok"}},
    {"TheRenameTargetAfterA150",
     [](FakeFtpPeer& peer) { peer.expect("RNFR a", "350 Ready").expect("RNTO b", "150 moving").reply("250 Renamed"); },
     [](TNMFTP& ftp) { ftp.RenameRemote("a", "b"); }, "",
     {"RNFR a", "350 Ready", "RNTO b", "150 moving", "250 Renamed", "NOOP", "200 NOOP ok"}},
    {"ASizeAfterA150",
     [](FakeFtpPeer& peer) { peer.expect("TYPE I", "150 wait\r\n200 Binary").expect("SIZE a.txt", "213 7"); },
     [](TNMFTP& ftp) { EXPECT_EQ(ftp.QuerySize("a.txt"), 7); }, "",
     {"TYPE I", "150 wait", "200 Binary", "SIZE a.txt", "213 7", "NOOP", "200 NOOP ok"}},
    {"AListingAnsweredAtOnceWithA226IsEmpty",
     [](FakeFtpPeer& peer) { peer.expect("PORT *", "200 OK").expect("LIST", "226 Transfer complete"); },
     [](TNMFTP& ftp) { EXPECT_EQ(ftp.List(""), ""); }, "",
     {"PORT <address>", "200 OK", "LIST ", "226 Transfer complete", "NOOP", "200 NOOP ok"}},
    {"ADownloadAnsweredAtOnceWithA226Fails",
     [](FakeFtpPeer& peer) { peer.expect("PORT *", "200 OK").expect("RETR a.txt", "226 Transfer complete"); },
     RetrieveAnsweredAtOnce, kNoDataConnection,
     {"PORT <address>", "200 OK", "RETR a.txt", "226 Transfer complete", kNoDataConnection, "NOOP", "200 NOOP ok"}},
    {"AnUploadAnsweredAtOnceWithA226Fails",
     [](FakeFtpPeer& peer) { peer.expect("PORT *", "200 OK").expect("STOR up.txt", "226 Transfer complete"); },
     StoreAnsweredAtOnce, kNoDataConnection,
     {"PORT <address>", "200 OK", "STOR up.txt", "226 Transfer complete", kNoDataConnection, "NOOP", "200 NOOP ok"}},
};

// The PORT status with its address, which changes from run to run, masked.
Lines MaskedStatuses(Lines statuses) {
    static const std::regex port(R"(^PORT \d+,\d+,\d+,\d+,\d+,\d+$)");
    for (std::string& status : statuses)
        if (std::regex_match(status, port)) status = "PORT <address>";
    return statuses;
}

class PreliminaryReply : public testsupport::FakePeerSession, public ::testing::WithParamInterface<PreliminaryRow> {};

TEST_P(PreliminaryReply, IsReportedAndTheFinalReplyDecides) {
    const PreliminaryRow& row = GetParam();
    Start([&](FakeFtpPeer& peer) {
        row.steps(peer);
        peer.expect("NOOP", "200 NOOP ok");
    });
    // A data connection that never comes would hold the command: the runner's watchdog ends it.
    ftp_.Timeout = 2000;
    auto watchdog = ftp_.Pump().startTimer(platform::Millis(2000), [this] { ftp_.ForceTimeout(); });
    events_.statuses.clear();
    const std::string raised = testsupport::WhatItRaises([&] { row.command(ftp_); });
    ftp_.Pump().stopTimer(watchdog);
    EXPECT_EQ(raised, row.raised);
    EXPECT_FALSE(ftp_.FinalReplyOwed);
    ftp_.ExecuteCommand("NOOP");
    EXPECT_EQ(ftp_.ReplyText, "200 NOOP ok\r\n") << "the next command gets its own reply";
    EXPECT_EQ(MaskedStatuses(events_.statuses), row.statuses);
    Finish();
}

INSTANTIATE_TEST_SUITE_P(Rows, PreliminaryReply, ::testing::ValuesIn(kPreliminaryRows),
                         [](const auto& info) { return std::string(info.param.rule); });

struct BoundedWaitRow {
    const char* rule;
    std::function<void(FakeFtpPeer&)> server;  // the whole conversation; 1yz replies 700 ms apart
    std::function<void(TNMFTP&)> call;         // after the login, or the login itself
    bool logsIn;                               // whether the call comes after a login
    Lines statuses;                            // from the call on
};

void PrintTo(const BoundedWaitRow& row, std::ostream* out) { *out << row.rule; }

// Three 1yz replies 700 ms apart, then silence: the third comes after the time-out of 1 s.
void PreliminaryEvery700ms(FakeFtpPeer& peer, const std::string& first, const std::string& later) {
    peer.reply(first).pause(700ms).reply(later).pause(700ms).reply(later).stall();
}

const BoundedWaitRow kBoundedWaitRows[] = {
    {"ACommandIsAnsweredWithinTheTimeOutOrTheConnectionCloses",
     [](FakeFtpPeer& peer) {
         peer.reply("220 Ready").expect("USER anna", "230 In").expect("CWD slow");
         PreliminaryEvery700ms(peer, "150 working", "150 still working");
     },
     [](TNMFTP& ftp) { ftp.ChangeRemoteDir("slow"); }, true,
     {"CWD slow", "150 working", "150 still working", "No reply from the server within 1 s",
      "Request Close Socket"}},
    {"AGreetingEndsWithinTheTimeOutOrTheLoginFails",
     [](FakeFtpPeer& peer) { PreliminaryEvery700ms(peer, "120 ready soon", "120 ready soon"); },
     [](TNMFTP& ftp) { ftp.Connect(); }, false,
     {"120 ready soon", "120 ready soon", "No reply from the server within 1 s", "Request Close Socket",
      "Disconnected"}},
};

class PreliminaryRepliesDoNotExtendTheWait : public ::testing::TestWithParam<BoundedWaitRow> {};

TEST_P(PreliminaryRepliesDoNotExtendTheWait, AServerThatKeepsSendingThemIsSilent) {
    const BoundedWaitRow& row = GetParam();
    FakeFtpPeer peer;
    row.server(peer);
    peer.start();
    testsupport::FtpEvents events;
    TNMFTP ftp;
    testsupport::PointAtPeer(ftp, events, peer, 1000);
    if (row.logsIn) ftp.Connect();
    events.statuses.clear();
    EXPECT_EQ(testsupport::WhatItRaises([&] { row.call(ftp); }), "No reply from the server within 1 s");
    EXPECT_FALSE(ftp.IsConnected());
    EXPECT_EQ(events.statuses, row.statuses);
    (void)peer.finish();
    EXPECT_EQ(peer.mismatches(), Lines{"the client closed the connection before a reply"})
        << "the third 1yz reply finds the connection closed";
}

INSTANTIATE_TEST_SUITE_P(Rows, PreliminaryRepliesDoNotExtendTheWait, ::testing::ValuesIn(kBoundedWaitRows),
                         [](const auto& info) { return std::string(info.param.rule); });

TEST(PreliminaryGreeting, A120IsFollowedByWaitingForThe220) {
    FakeFtpPeer peer;
    peer.reply("120 Service ready in 1 minutes").pause(300ms).reply("220 ready");
    peer.expect("USER anna", "331 Password").expect("PASS secret", "230 In").expect("PWD", "257 \"/home/anna\"");
    peer.expect("QUIT", "221 Bye");
    peer.start();
    testsupport::FtpEvents events;
    TNMFTP ftp;
    events.attach(ftp);
    testsupport::PointAt(ftp, peer.host(), peer.port(), "anna", "secret");
    ftp.Connect();
    EXPECT_EQ(ftp.RemoteCurrentDir(), "/home/anna");
    ftp.Disconnect();
    ASSERT_TRUE(peer.finish()) << ::testing::PrintToString(peer.mismatches());
    EXPECT_EQ(peer.transcript(), (Lines{"USER anna", "PASS secret", "PWD", "QUIT"}));
    EXPECT_EQ(Lines(events.statuses.begin(), events.statuses.begin() + 6),
              (Lines{"120 Service ready in 1 minutes", "220 ready", "USER anna", "331 Password", "PASS ", "230 In"}));
}

}  // namespace
