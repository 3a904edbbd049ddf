// Whole runs of `halcrest /hide` against a server that answers the way RFC 959 allows, where a
// client that takes one command's reply for another's reports a failure as success or never
// ends. A listing is watched as a transfer is; a 1yz reply is only a notice before the final
// one; a reply that a transfer still owes is read before the next command, or the connection
// closes.
#include "fixtures/fake_ftp_peer.h"
#include "ftp_run_support.h"

#include <algorithm>
#include <functional>

namespace {

using fixtures::FakeFtpPeer;
using ftprun::Lines;
using namespace std::chrono_literals;

struct RunRow {
    const char* rule;
    std::function<void(FakeFtpPeer&)> server;  // everything after the login
    std::string settings;                      // the time-outs, before CONNECT
    std::string body;                          // the script after CONNECT
    Lines expected;                            // the log from the body's first line to the end line
};

void PrintTo(const RunRow& row, std::ostream* out) { *out << row.rule; }

std::string RowName(const ::testing::TestParamInfo<RunRow>& info) { return info.param.rule; }

Lines Joined(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

void LogIn(FakeFtpPeer& peer) {
    peer.reply("220 Ready").expect("USER anna", "331 Password").expect("PASS s3cret-pw", "230 In");
    peer.expect("PWD", "257 \"/\"");
}

std::string Login(const FakeFtpPeer& peer, const std::string& settings) {
    return "HOST=127.0.0.1\r\nUSER=anna\r\nPASSWORD=s3cret-pw\r\nPORT=" + std::to_string(peer.port()) + "\r\n" +
           settings + "CONNECT\r\n";
}

// The log from `first` on, without the end lines of the run.
Lines From(const Lines& log, const std::string& first) {
    auto start = std::find(log.begin(), log.end(), first);
    if (start == log.end() || log.end() - start < 3) return log;
    return Lines(start, log.end() - 3);
}

// Runs the login and the body; the log from `first` on, the run's folder shown as "<folder>".
Lines RunScript(FakeFtpPeer& peer, const std::string& login, const std::string& body, const std::string& first) {
    peer.start();
    ftprun::ScriptRun run;
    Lines log = run.run(login + body, "s3cret-pw");
    EXPECT_TRUE(peer.finish()) << ::testing::PrintToString(peer.mismatches());
    const std::string folder = run.folder().string();
    for (std::string& line : log)
        if (const std::size_t at = line.find(folder); at != std::string::npos)
            line.replace(at, folder.size(), "<folder>");
    return From(log, first);
}

std::string FirstLine(const std::string& body) { return " " + body.substr(0, body.find('\r')); }

const std::string kOk = "LET OK = success\r\nPROXYUSER=%%OK%%\r\n";
const Lines kFailed{" LET OK = success", " PROXYUSER=False"};
const std::string kListing50 = "-rw-r--r-- 1 a a 5 Jan  1  2020 x.txt\r\n-rw-r--r-- 1";

// The end of a reply wait that the watchdog cut short: no QUIT, the connection closed.
const Lines kClosedBySilence{"   ---> Transfer timed out...",
                             "   ---> Status 1 : FTP-connection was terminated (Code: 421)!",
                             "   ---> Request Close Socket",
                             "   ---> Disconnected by peer!",
                             "   ---> FTP connection closed!",
                             "   ---> Transaction finished..."};
const Lines kListed{"   ---> PORT <address>", "   ---> 200 OK", "   ---> LIST "};
const Lines kOpened{"   ---> 150 Opening", "   ---> Starting transaction...", "   ---> Transaction finished..."};
const Lines kRemoteList{" REMOTE-LIST", "   ---> Reading remote filelist !"};
const Lines kNothingListed{"   ---> Remote filelist contains 0 files and 0 dirs !"};
const Lines kGetIfNew{" GETIFNEW *.txt", "   ---> <now>: Retrieving NEW *.txt to <folder>"};

void NoFirstReply(FakeFtpPeer& peer) { peer.expect("PORT *", "200 OK").expect("LIST").stall(); }
void NoDataConnection(FakeFtpPeer& peer) { peer.expect("PORT *", "200 OK").expect("LIST", "150 Opening").stall(); }
void DataStops(FakeFtpPeer& peer) {
    peer.expect("PORT *", "200 OK").expect("LIST", "150 Opening").sendDataThenHold(kListing50).stall();
}

// A listing whose reply, data connection or data never comes ends after TRANSTIMEOUT, the
// command fails and the next line runs.
std::vector<RunRow> WatchedListingRows() {
    const std::string times = "TIMEOUT=2\r\nTRANSTIMEOUT=1\r\n";
    const Lines stopped{"   ---> Transaction finished...", "   ---> Transfer timed out..."};
    return {
        {"RemoteListWithoutAFirstReply", NoFirstReply, times, "REMOTE-LIST\r\n" + kOk,
         Joined({kRemoteList, kListed, {"   ---> Transaction finished..."}, kClosedBySilence, kNothingListed,
                 kFailed})},
        {"RemoteListWhoseDataConnectionNeverComes", NoDataConnection, times, "REMOTE-LIST\r\n" + kOk,
         Joined({kRemoteList, kListed, kOpened, {"   ---> Transfer timed out..."}, kNothingListed, kFailed})},
        {"RemoteListWhoseDataStops", DataStops, times, "REMOTE-LIST\r\n" + kOk,
         Joined({kRemoteList, kListed, kOpened, stopped, kNothingListed, kFailed})},
        {"WildcardGetWhoseDataConnectionNeverComes", NoDataConnection, times, "GET *.txt\r\n" + kOk,
         Joined({{" GET *.txt", "   ---> <now>: Retrieving *.txt to <folder>"}, kListed, kOpened,
                 {"   ---> Transfer timed out..."}, kFailed})},
        {"GetIfNewWhoseDataStops", DataStops, times, "GETIFNEW *.txt\r\n" + kOk,
         Joined({kGetIfNew, kListed, kOpened, stopped, kFailed})},
        {"GetIfNewWithoutAFirstReply", NoFirstReply, times, "GETIFNEW *.txt\r\n" + kOk,
         Joined({kGetIfNew, kListed, {"   ---> Transaction finished..."}, kClosedBySilence, kFailed})},
    };
}

const Lines kRefusedMkdLog{" REMOTE-MD new",
                           "   ---> Remote Make Directory: \"new\"",
                           "   ---> MKD new",
                           "   ---> 150 working on it",
                           "   ---> 550 permission denied",
                           "   ---> Failed to make remote directory.",
                           "   ---> Error: Remote Make Directory: 550 permission denied",
                           " LET A = success",
                           " REMOTE-DELETE old.txt",
                           "   ---> <now>: Deleting old.txt",
                           "   ---> DELE old.txt",
                           "   ---> 250 Deleted",
                           " LET B = success",
                           " PROXYUSER=False True",
                           " DISCONNECT",
                           "   ---> QUIT",
                           "   ---> 221 Bye",
                           "   ---> Request Close Socket"};

// A 1yz reply is logged and the reply after it decides; the next command gets its own reply.
std::vector<RunRow> PreliminaryRows() {
    const std::string body =
        "REMOTE-MD new\r\nLET A = success\r\nREMOTE-DELETE old.txt\r\nLET B = success\r\n"
        "PROXYUSER=%%A%% %%B%%\r\nDISCONNECT\r\n";
    return {
        {"MkdAnswered150ThenRefused",
         [](FakeFtpPeer& peer) {
             peer.expect("MKD new", "150 working on it").pause(300ms).reply("550 permission denied");
             peer.expect("DELE old.txt", "250 Deleted").expect("QUIT", "221 Bye");
         },
         "", body, kRefusedMkdLog},
        {"BothRepliesInOnePacket",
         [](FakeFtpPeer& peer) {
             peer.expect("MKD new", "150 working on it\r\n550 permission denied");
             peer.expect("DELE old.txt", "250 Deleted").expect("QUIT", "221 Bye");
         },
         "", body, kRefusedMkdLog},
    };
}

TEST(PreliminaryGreeting, A120IsFollowedByTheLoginAfterThe220) {
    FakeFtpPeer peer;
    peer.reply("120 Service ready in 1 minutes").pause(500ms).reply("220 ready");
    peer.expect("USER anna", "331 Password").expect("PASS s3cret-pw", "230 In").expect("PWD", "257 \"/home/anna\"");
    peer.expect("QUIT", "221 Bye");
    const Lines log = RunScript(peer, Login(peer, ""), "PROXYUSER=%%CurrentRemoteDir%%\r\nDISCONNECT\r\n", " CONNECT");
    EXPECT_EQ(log, (Lines{" CONNECT", "   ---> 120 Service ready in 1 minutes", "   ---> 220 ready",
                          "   ---> USER anna", "   ---> 331 Password", "   ---> PASS ", "   ---> 230 In",
                          "   ---> <now>: Connected to 127.0.0.1", "   ---> PWD", "   ---> 257 \"/home/anna\"",
                          " PROXYUSER=/home/anna", " DISCONNECT", "   ---> QUIT", "   ---> 221 Bye",
                          "   ---> Request Close Socket"}));
}

const Lines kHeldDownloadLog{" GET a.txt",
                             "   ---> <now>: Retrieving a.txt to <folder>/a.txt",
                             "  ---> BINARY mode transfer: ",
                             "   ---> Check \"a.txt\" existence and size...",
                             "   ---> TYPE I",
                             "   ---> 200 Type set",
                             "   ---> SIZE a.txt",
                             "   ---> 213 3",
                             "   ---> PORT <address>",
                             "   ---> 200 OK",
                             "   ---> RETR a.txt",
                             "   ---> 150 Sending",
                             "   ---> Starting transaction...",
                             "   ---> Transaction finished...",
                             "   ---> Error during GET: Socket send aborted"};
const Lines kLoggedOut{" DISCONNECT", "   ---> QUIT", "   ---> 221 Bye", "   ---> Request Close Socket"};

void HeldDownload(FakeFtpPeer& peer) {
    peer.expect("TYPE I", "200 Type set").expect("SIZE a.txt", "213 3").expect("PORT *", "200 OK");
    peer.expect("RETR a.txt", "150 Sending").sendDataThenHold("ab");
}

// The held download's final reply comes 2 s late, then the next command gets its own reply.
std::function<void(FakeFtpPeer&)> LateFinalReply(std::string late, std::string command, std::string reply) {
    return [=](FakeFtpPeer& peer) {
        HeldDownload(peer);
        peer.pause(2s).reply(late).expect(command, reply).expect("QUIT", "221 Bye");
    };
}

// The final reply of a download that the watchdog ended comes late: the next command reads it
// first, within TIMEOUT; when it never comes, the connection closes.
std::vector<RunRow> OwedReplyRows() {
    const std::string times = "TIMEOUT=5\r\nTRANSTIMEOUT=1\r\n";
    return {
        {"ALate226IsNotTheReplyToDele", LateFinalReply("226 Transfer complete", "DELE gone.txt", "550 No such file"),
         times, "GET a.txt\r\nREMOTE-DELETE gone.txt\r\n" + kOk + "DISCONNECT\r\n",
         Joined({kHeldDownloadLog,
                 {" REMOTE-DELETE gone.txt", "   ---> <now>: Deleting gone.txt", "   ---> 226 Transfer complete",
                  "   ---> DELE gone.txt", "   ---> 550 No such file", "   ---> Failed to relete remote item.",
                  "   ---> Error during remote-delete: 550 No such file"},
                 kFailed, kLoggedOut})},
        {"ALate426IsNotTheReplyToMkd",
         LateFinalReply("426 Connection closed; transfer aborted.", "MKD new", "257 \"/new\" created"), times,
         "GET a.txt\r\nREMOTE-MD new\r\n" + kOk + "DISCONNECT\r\n",
         Joined({kHeldDownloadLog,
                 {" REMOTE-MD new", "   ---> Remote Make Directory: \"new\"",
                  "   ---> 426 Connection closed; transfer aborted.", "   ---> MKD new",
                  "   ---> 257 \"/new\" created", " LET OK = success", " PROXYUSER=True"},
                 kLoggedOut})},
        {"AReplyThatNeverComesClosesTheConnection",
         [](FakeFtpPeer& peer) {
             HeldDownload(peer);
             peer.stall();
         },
         "TIMEOUT=2\r\nTRANSTIMEOUT=1\r\n", "GET a.txt\r\nREMOTE-DELETE gone.txt\r\n" + kOk + "REMOTE-MD new\r\n",
         Joined({kHeldDownloadLog,
                 {" REMOTE-DELETE gone.txt", "   ---> <now>: Deleting gone.txt",
                  "   ---> No reply from the server within 2 s",
                  "   ---> Status 1 : FTP-connection was terminated (Code: 421)!", "   ---> Request Close Socket",
                  "   ---> Disconnected by peer!", "   ---> FTP connection closed!",
                  "   ---> Error during remote-delete: No reply from the server within 2 s"},
                 kFailed,
                 {" REMOTE-MD new", "   ---> Remote Make Directory: \"new\"",
                  "   ---> Error: Not connected to a server!"}})},
    };
}

// One run per row, so that the rows' time-outs pass side by side.
class ReplyOrder : public ::testing::TestWithParam<RunRow> {};

TEST_P(ReplyOrder, TheLogShowsEachReplyWithTheCommandItAnswers) {
    const RunRow& row = GetParam();
    FakeFtpPeer peer;
    LogIn(peer);
    row.server(peer);
    EXPECT_EQ(RunScript(peer, Login(peer, row.settings), row.body, FirstLine(row.body)), row.expected);
}

INSTANTIATE_TEST_SUITE_P(WatchedListing, ReplyOrder, ::testing::ValuesIn(WatchedListingRows()), RowName);
INSTANTIATE_TEST_SUITE_P(PreliminaryReply, ReplyOrder, ::testing::ValuesIn(PreliminaryRows()), RowName);
INSTANTIATE_TEST_SUITE_P(OwedReply, ReplyOrder, ::testing::ValuesIn(OwedReplyRows()), RowName);

}  // namespace
