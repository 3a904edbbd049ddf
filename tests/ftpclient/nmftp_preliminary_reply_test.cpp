// A 1yz reply says "expect another reply before proceeding": the client reports it and reads
// on, and the final reply decides. Only the command that opens a transfer or listing takes its
// 150 as the go-ahead for the data. The next command always gets its own reply.
#include "fixtures/fake_ftp_peer.h"
#include "ftp_support.h"

#include <gtest/gtest.h>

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
};

class PreliminaryReply : public testsupport::FakePeerSession, public ::testing::WithParamInterface<PreliminaryRow> {};

TEST_P(PreliminaryReply, IsReportedAndTheFinalReplyDecides) {
    const PreliminaryRow& row = GetParam();
    Start([&](FakeFtpPeer& peer) {
        row.steps(peer);
        peer.expect("NOOP", "200 NOOP ok");
    });
    events_.statuses.clear();
    std::string raised;
    try {
        row.command(ftp_);
    } catch (const std::exception& error) {
        raised = error.what();
    }
    EXPECT_EQ(raised, row.raised);
    ftp_.ExecuteCommand("NOOP");
    EXPECT_EQ(ftp_.ReplyText, "200 NOOP ok\r\n") << "the next command gets its own reply";
    EXPECT_EQ(events_.statuses, row.statuses);
    Finish();
}

INSTANTIATE_TEST_SUITE_P(Rows, PreliminaryReply, ::testing::ValuesIn(kPreliminaryRows),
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
