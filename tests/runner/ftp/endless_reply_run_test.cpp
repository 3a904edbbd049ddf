// Whole runs of `halcrest /hide` against a server whose reply line never ends: past 1 MiB the
// command fails, the connection closes, and the log shows only the line's start. The server
// sends until the client closes the connection; a client that kept reading would leave it
// sending until its step limit, which counts as a mismatch.
#include "fixtures/fake_ftp_peer.h"
#include "ftp_run_support.h"

#include <algorithm>
#include <functional>

namespace {

using fixtures::FakeFtpPeer;
using ftprun::Lines;
using namespace std::chrono_literals;

const std::string kLetter = "\xC3\xA9";  // e-acute: a cut after an odd byte would split it

std::string Repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// The line's first 64 characters: "220-" or "250-" and 60 letters.
std::string OverlongLine(const std::string& start) {
    return "   ---> Reply line longer than 1048576 bytes, connection closed: " + start + Repeated(kLetter, 60) + "...";
}

struct EndlessRow {
    const char* rule;
    std::function<void(FakeFtpPeer&)> server;
    std::string body;  // the script after the login settings, from CONNECT on
    Lines expected;    // the log from the body's first line to the end line
};

void PrintTo(const EndlessRow& row, std::ostream* out) { *out << row.rule; }

std::string RowName(const ::testing::TestParamInfo<EndlessRow>& info) { return info.param.rule; }

const std::string kTerminated = "   ---> Status 1 : FTP-connection was terminated (Code: 421)!";
const std::string kOk = "LET OK = success\r\nPROXYUSER=%%OK%%\r\n";

std::vector<EndlessRow> EndlessRows() {
    return {
        {"AnEndlessGreeting",
         [](FakeFtpPeer& peer) { peer.sendRaw("220-").sendEndless(kLetter); },
         "CONNECT\r\n" + kOk,
         {" CONNECT", OverlongLine("220-"), kTerminated, "   ---> Request Close Socket", "   ---> Disconnected by peer!",
          "   ---> FTP connection closed!", "   ---> Disconnected",
          "   ---> Unable to Connect. Message: " + OverlongLine("220-").substr(8), " LET OK = success",
          " PROXYUSER=False"}},
        {"AnEndlessReplyToACommand",
         [](FakeFtpPeer& peer) {
             peer.reply("220 Ready").expect("USER anna", "331 Password").expect("PASS s3cret-pw", "230 In");
             peer.expect("PWD", "257 \"/\"").expect("CWD in").sendRaw("250-").sendEndless(kLetter);
         },
         "CONNECT\r\nREMOTE-CD in\r\n" + kOk + "REMOTE-MD new\r\n",
         {" REMOTE-CD in", "   ---> CWD in", OverlongLine("250-"), kTerminated, "   ---> Request Close Socket",
          "   ---> Disconnected by peer!", "   ---> FTP connection closed!", " LET OK = success", " PROXYUSER=False", " REMOTE-MD new", "   ---> Remote Make Directory: \"new\"",
          "   ---> Error: Not connected to a server!"}},
        // Nothing reads the control connection while the client waits for the data: the line is
        // cut off as it comes, and the read of the reply the transfer owes refuses it.
        {"AnEndlessReplyWhileATransferWaits",
         [](FakeFtpPeer& peer) {
             peer.reply("220 Ready").expect("USER anna", "331 Password").expect("PASS s3cret-pw", "230 In");
             peer.expect("PWD", "257 \"/\"").expect("TYPE I", "200 OK").expect("SIZE a.bin", "213 5");
             peer.expect("PORT *", "200 OK");
             peer.expect("RETR a.bin", "150 Opening").sendRaw("226-").sendEndless(kLetter);
         },
         "TRANSTIMEOUT=1\r\nBINARY\r\nCONNECT\r\nGET a.bin\r\n" + kOk + "REMOTE-MD new\r\n",
         {" LET OK = success", " PROXYUSER=False", " REMOTE-MD new", "   ---> Remote Make Directory: \"new\"",
          OverlongLine("226-"), kTerminated, "   ---> Request Close Socket", "   ---> Disconnected by peer!",
          "   ---> FTP connection closed!", "   ---> Error: Remote Make Directory: " + OverlongLine("226-").substr(8)}},
    };
}

class EndlessReply : public ::testing::TestWithParam<EndlessRow> {};

TEST_P(EndlessReply, FailsTheCommandPastOneMebibyteAndClosesTheConnection) {
    const EndlessRow& row = GetParam();
    FakeFtpPeer peer;
    peer.setStepLimit(20s);
    row.server(peer);
    peer.start();
    ftprun::ScriptRun run;
    const Lines log = run.run("HOST=127.0.0.1\r\nUSER=anna\r\nPASSWORD=s3cret-pw\r\nPORT=" +
                                  std::to_string(peer.port()) + "\r\nTIMEOUT=30\r\n" + row.body,
                              "s3cret-pw");
    EXPECT_TRUE(peer.finish());
    EXPECT_EQ(peer.mismatches(), Lines{}) << "the client closed the connection while the line went on";
    const std::string first = row.expected.front();
    auto start = std::find(log.begin(), log.end(), first);
    ASSERT_NE(start, log.end()) << ::testing::PrintToString(log);
    ASSERT_GE(log.end() - start, 3);
    EXPECT_EQ(Lines(start, log.end() - 3), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, EndlessReply, ::testing::ValuesIn(EndlessRows()), RowName);

}  // namespace
