// Whole runs of `halcrest /hide` against a server that answers the way RFC 959 allows, where a
// client that takes one command's reply for another's reports a failure as success or never
// ends. A listing is watched as a transfer is, its data a sign of life; a 1yz reply is only a
// notice before the final one, which is due within TIMEOUT of the command; a final reply where
// the 150 belongs ends the transfer or listing at once; a reply that a transfer still owes is
// read before the next command and before the next watchdog starts, or the connection closes.
#include "fixtures/fake_ftp_peer.h"
#include "ftp_run_support.h"

#include <algorithm>
#include <functional>

namespace {

using fixtures::FakeFtpPeer;
using ftprun::Lines;
using namespace std::chrono_literals;

// Only the size matters to these runs, so RunScript fills the file with that many bytes before the
// script starts.
struct LocalFile {
    std::string name;
    std::size_t size;  // bytes of it, all 'x'
};

// One run: the server's scripted steps, the client's script and the log that must come out. Rows
// are filled by position, so one that expects peerMismatches but needs no local files has to write
// an empty {} for localFiles first. Left out, both are empty, and then the server must have played
// its script without a mismatch.
struct RunRow {
    const char* rule;
    std::function<void(FakeFtpPeer&)> server;  // everything after the login
    std::string settings;                      // the time-outs, before CONNECT
    std::string body;                          // the script after CONNECT
    Lines expected;                            // the log from the body's first line to the end line
    std::vector<LocalFile> localFiles = {};    // in the run's folder before it starts
    Lines peerMismatches = {};                 // what the server could not do as scripted
};

// GoogleTest finds this overload through RunRow's namespace and prints the rule for a failed row
// instead of the object's raw bytes.
void PrintTo(const RunRow& row, std::ostream* out) { *out << row.rule; }

// The rule doubles as the test name, so it must consist of letters, digits and underscores and be
// unique within its instantiation.
std::string RowName(const ::testing::TestParamInfo<RunRow>& info) { return info.param.rule; }

// Lets a row build its expected log from named fragments and braced lines, in the order in which
// they are to appear.
Lines Joined(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Queues the server's side of a plain login: each expected command is paired with the reply it
// gets. It has to be called before a row adds its own steps, since the steps are played in order.
// The PWD reply makes "/" the current remote folder.
void LogIn(FakeFtpPeer& peer) {
    peer.reply("220 Ready").expect("USER anna", "331 Password").expect("PASS s3cret-pw", "230 In");
    peer.expect("PWD", "257 \"/\"");
}

// The settings stand before CONNECT so that the time-outs are in force from the connection on.
// They must be empty or end with "\r\n", or CONNECT would be glued to the last setting. The peer's
// port is asked for here, before RunScript starts the peer.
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
Lines RunScript(FakeFtpPeer& peer, const std::string& login, const std::string& body, const std::string& first,
                const std::vector<LocalFile>& localFiles = {}, const Lines& peerMismatches = {}) {
    // The peer starts before the client's script runs, since the script connects to it. The steps
    // must have been queued by then.
    peer.start();
    ftprun::ScriptRun run;
    for (const LocalFile& file : localFiles)
        fixtures::WriteFileBytes(run.folder() / file.name, std::string(file.size, 'x'));
    Lines log = run.run(login + body, "s3cret-pw");
    (void)peer.finish();
    // The mismatches are read once the peer has finished, so that those of its last steps are
    // included. This is EXPECT and not ASSERT because the function returns a value, which
    // GoogleTest's fatal checks do not allow.
    EXPECT_EQ(peer.mismatches(), peerMismatches);
    // The run's folder is masked so that expected logs can be fixed text: a path to a.txt in it
    // becomes "<folder>/a.txt". One occurrence per line is replaced. The marks <now>, <n> and
    // <address> are already in the log that ScriptRun returns. The search for `first` comes after
    // the masking, so it must be given in masked form.
    const std::string folder = run.folder().string();
    for (std::string& line : log)
        if (const std::size_t at = line.find(folder); at != std::string::npos)
            line.replace(at, folder.size(), "<folder>");
    return From(log, first);
}

// The log shows a script line with a blank before it, so "REMOTE-LIST\r\nLET ..." gives "
// REMOTE-LIST". This is where a row's comparison starts, which leaves the login out of it.
std::string FirstLine(const std::string& body) { return " " + body.substr(0, body.find('\r')); }

// Placed right after the command under test, it copies that command's outcome into OK. The LET
// line is logged the same way in either case; the PROXYUSER line is logged with its variable
// replaced, so it is the one that shows True or False.
const std::string kOk = "LET OK = success\r\nPROXYUSER=%%OK%%\r\n";
const Lines kFailed{" LET OK = success", " PROXYUSER=False"};
const Lines kLoggedOut{" DISCONNECT", "   ---> QUIT", "   ---> 221 Bye", "   ---> Request Close Socket"};
// One whole entry and the start of a second, cut off in mid-line. The rows that use it expect a
// list of 0 files, so even the entry that arrived complete must not be kept from a listing that
// broke off.
const std::string kListing50 = "-rw-r--r-- 1 a a 5 Jan  1  2020 x.txt\r\n-rw-r--r-- 1";

// The end of a reply wait that the watchdog cut short: no QUIT, the connection closed.
const Lines kClosedBySilence{"   ---> Transfer timed out...",
                             "   ---> Status 1 : FTP-connection was terminated (Code: 421)!",
                             "   ---> Request Close Socket",
                             "   ---> Disconnected by peer!",
                             "   ---> FTP connection closed!",
                             "   ---> Transaction finished..."};
// The steps up to the sent LIST, which the listing commands share; what follows depends on how the
// server answers.
const Lines kListed{"   ---> PORT <address>", "   ---> 200 OK", "   ---> LIST "};
// The "Transaction finished..." here is logged even when no data connection comes. Where one was
// opened and its data then stopped, a second such line follows.
const Lines kOpened{"   ---> 150 Opening", "   ---> Starting transaction...", "   ---> Transaction finished..."};
const Lines kRemoteList{" REMOTE-LIST", "   ---> Reading remote filelist !"};
const Lines kNothingListed{"   ---> Remote filelist contains 0 files and 0 dirs !"};
const Lines kGetIfNew{" GETIFNEW *.txt", "   ---> <now>: Retrieving NEW *.txt to <folder>"};

// LIST is taken but gets no answer. The client still owes itself a reply at that point, so the
// rows expect the connection to be closed and not used again.
void NoFirstReply(FakeFtpPeer& peer) { peer.expect("PORT *", "200 OK").expect("LIST").stall(); }
// The 150 promises data, but no data connection is opened, so the client's wait for it must be
// ended by the watchdog.
void NoDataConnection(FakeFtpPeer& peer) { peer.expect("PORT *", "200 OK").expect("LIST", "150 Opening").stall(); }
// The data connection is opened and then kept open in silence, so the client sees neither more
// bytes nor an end of the data.
void DataStops(FakeFtpPeer& peer) {
    peer.expect("PORT *", "200 OK").expect("LIST", "150 Opening").sendDataThenHold(kListing50).stall();
}
// Four lines 600 ms apart: longer than TRANSTIMEOUT=1 in all, never that long without data.
void DataInPieces(FakeFtpPeer& peer) {
    // The three gaps alone make 3 x 600 ms = 1.8 s, so a watchdog that counted from the start
    // would cut the listing off after 1 s. One that starts anew with each piece of data sees 0.6 s
    // at most.
    peer.expect("PORT *", "200 OK").expect("LIST", "150 Opening");
    peer.sendDataInPieces({"-rw-r--r-- 1 a a 5 Jan  1  2020 a.txt\r\n", "-rw-r--r-- 1 a a 5 Jan  1  2020 b.txt\r\n",
                           "-rw-r--r-- 1 a a 5 Jan  1  2020 c.txt\r\n", "-rw-r--r-- 1 a a 5 Jan  1  2020 d.txt\r\n"},
                          600ms);
    peer.reply("226 Transfer complete").expect("QUIT", "221 Bye");
}

const std::string kNoDataConnection =
    "Nothing transferred: the server gave its final reply without opening the data connection";

// A listing whose reply, data connection or data never comes ends after TRANSTIMEOUT, the
// command fails and the next line runs; one whose data keeps coming is never cut off.
std::vector<RunRow> WatchedListingRows() {
    // TRANSTIMEOUT is the shorter one, so the watchdog fires before the reply wait runs out, and
    // the log must say "Transfer timed out..." and not "No reply from the server within 2 s".
    const std::string times = "TIMEOUT=2\r\nTRANSTIMEOUT=1\r\n";
    const Lines stopped{"   ---> Transaction finished...", "   ---> Transfer timed out..."};
    // The same faults are met through REMOTE-LIST, a wildcard GET and GETIFNEW, since the last two
    // fetch a listing of their own first. Without a first reply the connection is closed; after a
    // 150 only the listing is given up. In each case the lines of kOk still run, which shows that
    // the script goes on.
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
        {"RemoteListWhoseDataKeepsComingSlowly", DataInPieces, times, "REMOTE-LIST\r\n" + kOk,
         Joined({kRemoteList, kListed, kOpened,
                 {"   ---> Received <n> Bytes", "   ---> 226 Transfer complete",
                  "   ---> Remote filelist contains 4 files and 0 dirs !", " LET OK = success", " PROXYUSER=True"}})},
    };
}

// A final reply where the 150 belongs: no data connection is waited for and nothing is owed,
// so the next command gets its own reply on the same connection.
std::vector<RunRow> ImmediateFinalReplyRows() {
    const std::string times = "TIMEOUT=2\r\nTRANSTIMEOUT=1\r\n";
    // MKD checks that the connection is still in step: if the client thought a final reply was
    // owed, it would wait for one here before sending the command, and the server would have none
    // to give.
    const std::string next = "REMOTE-MD new\r\nDISCONNECT\r\n";
    const Lines made{" REMOTE-MD new", "   ---> Remote Make Directory: \"new\"", "   ---> MKD new",
                     "   ---> 257 \"/new\" created"};
    // The same 226 means opposite things. For a listing it is success with 0 entries; for a
    // download it is a failure, because SIZE announced 3 bytes and no data connection brought
    // them.
    return {
        {"AListingAnsweredAtOnceWithA226IsEmpty",
         [](FakeFtpPeer& peer) {
             peer.expect("PORT *", "200 OK").expect("LIST", "226 Transfer complete");
             peer.expect("MKD new", "257 \"/new\" created").expect("QUIT", "221 Bye");
         },
         times, "REMOTE-LIST\r\n" + kOk + next,
         Joined({kRemoteList, kListed, {"   ---> 226 Transfer complete"}, kNothingListed,
                 {" LET OK = success", " PROXYUSER=True"}, made, kLoggedOut})},
        {"ADownloadAnsweredAtOnceWithA226Fails",
         [](FakeFtpPeer& peer) {
             peer.expect("TYPE I", "200 Type set").expect("SIZE a.txt", "213 3").expect("PORT *", "200 OK");
             peer.expect("RETR a.txt", "226 Transfer complete");
             peer.expect("MKD new", "257 \"/new\" created").expect("QUIT", "221 Bye");
         },
         times, "GET a.txt\r\n" + kOk + next,
         Joined({{" GET a.txt", "   ---> <now>: Retrieving a.txt to <folder>/a.txt", "  ---> BINARY mode transfer: ",
                  "   ---> Check \"a.txt\" existence and size...", "   ---> TYPE I", "   ---> 200 Type set",
                  "   ---> SIZE a.txt", "   ---> 213 3", "   ---> PORT <address>", "   ---> 200 OK",
                  "   ---> RETR a.txt", "   ---> 226 Transfer complete", "   ---> " + kNoDataConnection,
                  "   ---> Error during GET: " + kNoDataConnection},
                 kFailed, made, kLoggedOut})},
    };
}

// Shared by two rows, since the way the two replies are split into packets must not change the
// log. "False True" is the core of it: the refused MKD fails and the DELE after it succeeds.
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
    // Each command's outcome is saved before the next one overwrites it. A client that took the
    // 150 as MKD's final reply would then read the 550 as the answer to DELE and log "True False"
    // instead of "False True".
    const std::string body =
        "REMOTE-MD new\r\nLET A = success\r\nREMOTE-DELETE old.txt\r\nLET B = success\r\n"
        "PROXYUSER=%%A%% %%B%%\r\nDISCONNECT\r\n";
    return {
        {"MkdAnswered150ThenRefused",
         [](FakeFtpPeer& peer) {
             // The pause sends the refusal separately, so the client has to go back to waiting
             // after the 150. No time-out is set in this row.
             peer.expect("MKD new", "150 working on it").pause(300ms).reply("550 permission denied");
             peer.expect("DELE old.txt", "250 Deleted").expect("QUIT", "221 Bye");
         },
         "", body, kRefusedMkdLog},
        {"BothRepliesInOnePacket",
         [](FakeFtpPeer& peer) {
             // Both replies arrive together, so the client must not drop what is left in its
             // buffer after the 150, or it would wait for a refusal that it has already received.
             peer.expect("MKD new", "150 working on it\r\n550 permission denied");
             peer.expect("DELE old.txt", "250 Deleted").expect("QUIT", "221 Bye");
         },
         "", body, kRefusedMkdLog},
        {"CwdWhose150sOutlastTheTimeOut",
         [](FakeFtpPeer& peer) {
             // With TIMEOUT=1 each gap of 0.7 s is short enough, but the final reply would come
             // 1.4 s after the command. The limit counts from the command, so the second 150 must
             // not extend it. The connection is closed at 1 s and the server cannot deliver its
             // 250, hence the mismatch expected in this row.
             peer.expect("CWD slow", "150 working").pause(700ms).reply("150 still working");
             peer.pause(700ms).reply("250 Directory changed").stall();
         },
         "TIMEOUT=1\r\n", "REMOTE-CD slow\r\n" + kOk + "REMOTE-MD new\r\n",
         {" REMOTE-CD slow", "   ---> CWD slow", "   ---> 150 working", "   ---> 150 still working",
          "   ---> No reply from the server within 1 s",
          "   ---> Status 1 : FTP-connection was terminated (Code: 421)!",
          "   ---> Request Close Socket", "   ---> Disconnected by peer!", "   ---> FTP connection closed!",
          " LET OK = success", " PROXYUSER=False", " REMOTE-MD new", "   ---> Remote Make Directory: \"new\"",
          "   ---> Error: Not connected to a server!"},
         {},
         {"the client closed the connection before a reply"}},
    };
}

// Queues its own login in place of LogIn, which begins with a 220. If the 120 were taken for the
// greeting, the 220 would pass as the reply to USER and each later reply would be off by one. The
// folder from the last login reply, shown through CurrentRemoteDir, proves that the order held.
TEST(PreliminaryGreeting, A120IsFollowedByTheLoginAfterThe220) {
    FakeFtpPeer peer;
    peer.reply("120 Service ready in 1 minutes").pause(500ms).reply("220 ready");
    peer.expect("USER anna", "331 Password").expect("PASS s3cret-pw", "230 In").expect("PWD", "257 \"/home/anna\"");
    peer.expect("QUIT", "221 Bye");
    // The comparison starts at CONNECT and not at the body, because here the login's own log lines
    // are what is tested.
    const Lines log = RunScript(peer, Login(peer, ""), "PROXYUSER=%%CurrentRemoteDir%%\r\nDISCONNECT\r\n", " CONNECT");
    EXPECT_EQ(log, (Lines{" CONNECT", "   ---> 120 Service ready in 1 minutes", "   ---> 220 ready",
                          "   ---> USER anna", "   ---> 331 Password", "   ---> PASS ", "   ---> 230 In",
                          "   ---> <now>: Connected to 127.0.0.1", "   ---> PWD", "   ---> 257 \"/home/anna\"",
                          " PROXYUSER=/home/anna", " DISCONNECT", "   ---> QUIT", "   ---> 221 Bye",
                          "   ---> Request Close Socket"}));
}

// Ends at the failure and holds no line for the final reply, which has not come yet. Rows append
// what the next command logs, so the place where the late reply shows up is part of the
// comparison.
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

// SIZE announces 3 bytes, the data stops after "ab" and the connection stays open, so the watchdog
// ends the download while its final reply is still outstanding. No reply is queued here: the
// caller decides whether it comes late, in pieces or not at all.
void HeldDownload(FakeFtpPeer& peer) {
    peer.expect("TYPE I", "200 Type set").expect("SIZE a.txt", "213 3").expect("PORT *", "200 OK");
    peer.expect("RETR a.txt", "150 Sending").sendDataThenHold("ab");
}

// The held download's final reply comes 2 s late, then the next command gets its own reply.
std::function<void(FakeFtpPeer&)> LateFinalReply(std::string late, std::string command, std::string reply) {
    // Captured by value, because the returned function is stored in a row and called long after
    // the arguments are gone.
    return [=](FakeFtpPeer& peer) {
        HeldDownload(peer);
        // With TRANSTIMEOUT=1 the download is given up at about 1 s and the late reply arrives at
        // about 2 s, when the next script command is already waiting.
        peer.pause(2s).reply(late).expect(command, reply).expect("QUIT", "221 Bye");
    };
}

// The final reply of a download that the watchdog ended comes late: the next command reads it
// first, within TIMEOUT; when it never comes, the connection closes.
std::vector<RunRow> OwedReplyRows() {
    // TIMEOUT=5 leaves ample room: the next command starts waiting at about 1 s and the reply it
    // needs is there about 1 s later.
    const std::string times = "TIMEOUT=5\r\nTRANSTIMEOUT=1\r\n";
    // In the first two rows the late reply and the command's own reply have opposite outcomes: a
    // 226 before a refused DELE, a 426 before a successful MKD. A client that mixed them up would
    // report the wrong result. The late reply must also be logged before the next command is sent.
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
             // With nothing to read, DELE is not sent at all: the wait for the owed reply fails
             // after 2 s and the connection is closed. The MKD that follows must then fail at once
             // as not connected.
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

// The late reply comes 3 s after the data stopped: after the next transfer's own watchdog would
// have fired (2 s), within TIMEOUT=4 of the next command. It is read before that command's
// watchdog starts, and the command then runs under its own.
std::function<void(FakeFtpPeer&)> LateBeforeNext(std::function<void(FakeFtpPeer&)> next) {
    // Counted from the end of the data, the download is given up at 1 s, the reply comes at 3 s
    // and the next command would wait until 1 + 4 = 5 s. `next` only queues further steps between
    // the late reply and QUIT; it is captured by value because the row calls it later.
    return [=](FakeFtpPeer& peer) {
        HeldDownload(peer);
        peer.pause(3s).reply("226 Transfer complete (late)");
        next(peer);
        peer.expect("QUIT", "221 Bye");
    };
}

void HelloDownload(FakeFtpPeer& peer, const std::string& name) {
    peer.expect("PORT *", "200 OK").expect("RETR " + name, "150 Sending");
    peer.sendData("hello").reply("226 Transfer complete");
}

// Also an upload that the watchdog ended: the log says why, and its late 426 is read before
// the next command.
std::vector<RunRow> OwedBeforeTheNextTransferRows() {
    const std::string times = "TIMEOUT=4\r\nTRANSTIMEOUT=1\r\n";
    // The "(late)" ending tells the owed reply from the next transfer's own 226, so a swap of the
    // two would show in the log.
    const std::string late = "   ---> 226 Transfer complete (late)";
    const std::string ok = kOk + "DISCONNECT\r\n";
    const Lines succeeded{" LET OK = success", " PROXYUSER=True"};
    const Lines helloDownload{"   ---> PORT <address>", "   ---> 200 OK", "   ---> RETR b.txt", "   ---> 150 Sending",
                              "   ---> Starting transaction...", "   ---> Transaction finished...",
                              "   ---> Received <n> Bytes", "   ---> 226 Transfer complete"};
    const Lines getB{" GET b.txt", "   ---> <now>: Retrieving b.txt to <folder>/b.txt",
                     "  ---> BINARY mode transfer: "};
    return {
        {"TheNextGet",
         LateBeforeNext([](FakeFtpPeer& peer) {
             // SIZE is the first command of this transfer, so the late reply must be logged ahead
             // of it and not between RETR and its 150.
             peer.expect("SIZE b.txt", "213 5");
             HelloDownload(peer, "b.txt");
         }),
         times, "GET a.txt\r\nGET b.txt\r\n" + ok,
         Joined({kHeldDownloadLog, getB, {late, "   ---> Check \"b.txt\" existence and size...", "   ---> SIZE b.txt",
                 "   ---> 213 5"}, helloDownload, succeeded, kLoggedOut})},
        {"TheNextSend",
         LateBeforeNext([](FakeFtpPeer& peer) {
             // An upload asks for no SIZE, so the late reply has to be read before PORT. up.txt is
             // small enough to be sent whole, and the SEND succeeds.
             peer.expect("PORT *", "200 OK").expect("STOR up.txt", "150 Go").receiveData().reply("226 Stored");
         }),
         times, "GET a.txt\r\nSEND up.txt\r\n" + ok,
         Joined({kHeldDownloadLog,
                 {" SEND up.txt", "   ---> <now>: Sending <folder>/up.txt to up.txt", "  ---> BINARY mode transfer: ",
                  late, "   ---> PORT <address>", "   ---> 200 OK", "   ---> STOR up.txt", "   ---> 150 Go",
                  "   ---> Starting transaction...", "   ---> Transaction finished...", "   ---> 226 Stored"},
                 succeeded, kLoggedOut}),
         {{"up.txt", 5}}},
        {"TheNextRemoteList",
         LateBeforeNext([](FakeFtpPeer& peer) {
             // No kOk lines are needed in this row: the count of 1 file shows that the listing got
             // its own data and replies.
             peer.expect("PORT *", "200 OK").expect("LIST", "150 Opening");
             peer.sendData("-rw-r--r-- 1 a a 5 Jan  1  2020 x.txt\r\n").reply("226 Transfer complete");
         }),
         times, "GET a.txt\r\nREMOTE-LIST\r\nDISCONNECT\r\n",
         Joined({kHeldDownloadLog, kRemoteList, {late}, kListed, kOpened,
                 {"   ---> Received <n> Bytes", "   ---> 226 Transfer complete",
                  "   ---> Remote filelist contains 1 files and 0 dirs !"},
                 kLoggedOut})},
        {"TheNextFileOfASet",
         [](FakeFtpPeer& peer) {
             // The owed reply can also fall between two files of one command. a.txt is given up,
             // the late reply is read before PORT for b.txt, and b.txt arrives whole. The command
             // still reports False, because one file of the set failed.
             peer.expect("PORT *", "200 OK").expect("LIST", "150 Opening");
             peer.sendData("-rw-r--r-- 1 a a 5 Jan  1  2020 a.txt\r\n-rw-r--r-- 1 a a 5 Jan  1  2020 b.txt\r\n");
             peer.reply("226 Transfer complete").expect("TYPE I", "200 Type set");
             peer.expect("PORT *", "200 OK").expect("RETR a.txt", "150 Sending").sendDataThenHold("ab");
             peer.pause(3s).reply("226 Transfer complete (late)");
             HelloDownload(peer, "b.txt");
             peer.expect("QUIT", "221 Bye");
         },
         times, "GET *.txt\r\n" + ok,
         Joined({{" GET *.txt", "   ---> <now>: Retrieving *.txt to <folder>"}, kListed, kOpened,
                 {"   ---> Received <n> Bytes", "   ---> 226 Transfer complete", "   ---> TYPE I",
                  "   ---> 200 Type set",
                  "  ---> BINARY mode transfer: ", "   ---> PORT <address>", "   ---> 200 OK", "   ---> RETR a.txt",
                  "   ---> 150 Sending", "   ---> Starting transaction...", "   ---> Transaction finished...", late},
                 helloDownload, kFailed, kLoggedOut})},
        {"NeverComesAndTheNextGetFindsNoConnection",
         [](FakeFtpPeer& peer) {
             // The owed reply fails to come within 2 s and the connection closes, so the second
             // GET ends with "Not Connected" without having sent a command.
             HeldDownload(peer);
             peer.stall();
         },
         "TIMEOUT=2\r\nTRANSTIMEOUT=1\r\n", "GET a.txt\r\nGET b.txt\r\n" + kOk,
         Joined({kHeldDownloadLog, getB,
                 {"   ---> No reply from the server within 2 s",
                  "   ---> Status 1 : FTP-connection was terminated (Code: 421)!", "   ---> Request Close Socket",
                  "   ---> Disconnected by peer!", "   ---> FTP connection closed!",
                  "   ---> Check \"b.txt\" existence and size...", "Not Connected",
                  "   ---> Error during GET: Not Connected"},
                 kFailed})},
        {"AStalledUploadSaysWhy",
         [](FakeFtpPeer& peer) {
             peer.expect("TYPE I", "200 Type set").expect("PORT *", "200 OK");
             peer.expect("STOR up.bin", "150 Go").sendDataThenHold("");
             peer.pause(3s).reply("426 Connection closed; transfer aborted.");
             peer.expect("MKD new", "257 \"/new\" created").expect("QUIT", "221 Bye");
         },
         times, "SEND up.bin\r\n" + kOk + "REMOTE-MD new\r\nDISCONNECT\r\n",
         Joined({{" SEND up.bin", "   ---> <now>: Sending <folder>/up.bin to up.bin", "   ---> TYPE I",
                  "   ---> 200 Type set", "  ---> BINARY mode transfer: ", "   ---> PORT <address>", "   ---> 200 OK",
                  "   ---> STOR up.bin", "   ---> 150 Go", "   ---> Starting transaction...",
                  "   ---> Transaction finished...", "   ---> Transfer timed out..."},
                 kFailed,
                 {" REMOTE-MD new", "   ---> Remote Make Directory: \"new\"",
                  "   ---> 426 Connection closed; transfer aborted.", "   ---> MKD new",
                  "   ---> 257 \"/new\" created"},
                 kLoggedOut}),
         // More than the socket buffers take while the server reads nothing.
         {{"up.bin", 8u << 20}}},
    };
}

// A final reply that only ever grows by a continuation line is due within TIMEOUT=2 all the
// same: two lines 800 ms apart come in time, the third after the connection closed.
void DripFinalReply(FakeFtpPeer& peer) {
    // The lines are sent at 0.8 s, 1.6 s and 2.8 s. Each gap is under 2 s, so a limit that started
    // anew with each line would let the reply go on. "226-" marks a reply that continues, and the
    // closing line "226 " is not sent.
    for (int line = 0; line < 3; ++line) peer.pause(line < 2 ? 800ms : 1200ms).sendRaw("226-still going\r\n");
    peer.stall();
}

std::vector<RunRow> DrippingFinalReplyRows() {
    const std::string times = "TIMEOUT=2\r\nTRANSTIMEOUT=2\r\n";
    // The first line reports the received data. The row whose download was held leaves it out by
    // starting at begin() + 1, as no such line is logged for a transfer that was cut short.
    const Lines dripped{"   ---> Received <n> Bytes", "   ---> 226-still going", "   ---> 226-still going",
                        "   ---> No reply from the server within 2 s",
                        "   ---> Status 1 : FTP-connection was terminated (Code: 421)!",
                        "   ---> Request Close Socket", "   ---> Disconnected by peer!",
                        "   ---> FTP connection closed!"};
    const Lines notConnected{" REMOTE-MD new", "   ---> Remote Make Directory: \"new\"",
                             "   ---> Error: Not connected to a server!"};
    // The server's third line finds the connection closed. This mismatch is expected and proves
    // that the client closed it before 2.8 s.
    const Lines lateLine{"the client closed the connection before a reply"};
    return {
        {"AfterADownload",
         [](FakeFtpPeer& peer) {
             peer.expect("TYPE I", "200 Type set").expect("SIZE a.bin", "213 3").expect("PORT *", "200 OK");
             peer.expect("RETR a.bin", "150 Sending").sendData("abc");
             DripFinalReply(peer);
         },
         times, "GET a.bin\r\n" + kOk + "REMOTE-MD new\r\n",
         Joined({{" GET a.bin", "   ---> <now>: Retrieving a.bin to <folder>/a.bin", "  ---> BINARY mode transfer: ",
                  "   ---> Check \"a.bin\" existence and size...", "   ---> TYPE I", "   ---> 200 Type set",
                  "   ---> SIZE a.bin", "   ---> 213 3", "   ---> PORT <address>", "   ---> 200 OK",
                  "   ---> RETR a.bin", "   ---> 150 Sending", "   ---> Starting transaction...",
                  "   ---> Transaction finished..."},
                 dripped,
                 {"   ---> Transaction finished...", "   ---> Error during GET: No reply from the server within 2 s"},
                 kFailed, notConnected}),
         {},
         lateLine},
        {"AfterARemoteList",
         [](FakeFtpPeer& peer) {
             peer.expect("PORT *", "200 OK").expect("LIST", "150 Opening");
             peer.sendData("-rw-r--r-- 1 a a 5 Jan  1  2020 x.txt\r\n");
             DripFinalReply(peer);
         },
         times, "REMOTE-LIST\r\n" + kOk + "REMOTE-MD new\r\n",
         Joined({kRemoteList, kListed, kOpened, dripped, {"   ---> Transaction finished..."}, kNothingListed, kFailed,
                 notConnected}),
         {},
         lateLine},
        // Owed by a download the watchdog ended after 1 s, and read from the next command on.
        {"OwedBeforeTheNextCommand",
         [](FakeFtpPeer& peer) {
             // The watchdog ends the download at about 1 s, and the next command waits from then
             // until about 3 s. With the extra 0.8 s in front, the lines come at 1.6 s, 2.4 s and
             // 3.6 s, so again two are in time and the third is too late.
             HeldDownload(peer);
             peer.pause(800ms);
             DripFinalReply(peer);
         },
         "TIMEOUT=2\r\nTRANSTIMEOUT=1\r\n", "GET a.txt\r\nREMOTE-DELETE gone.txt\r\n" + kOk + "REMOTE-MD new\r\n",
         Joined({kHeldDownloadLog,
                 {" REMOTE-DELETE gone.txt", "   ---> <now>: Deleting gone.txt"},
                 Lines(dripped.begin() + 1, dripped.end()),
                 {"   ---> Error during remote-delete: No reply from the server within 2 s"},
                 kFailed, notConnected}),
         {},
         lateLine},
    };
}

// One run per row, so that the rows' time-outs pass side by side.
class ReplyOrder : public ::testing::TestWithParam<RunRow> {};

// The order matters: the login steps are queued first, then the row's, and only then does
// RunScript start the peer. The log is compared line by line from the body's first line on, so a
// reply that is logged under the wrong command fails the row even if the results come out right.
TEST_P(ReplyOrder, TheLogShowsEachReplyWithTheCommandItAnswers) {
    const RunRow& row = GetParam();
    FakeFtpPeer peer;
    LogIn(peer);
    row.server(peer);
    EXPECT_EQ(RunScript(peer, Login(peer, row.settings), row.body, FirstLine(row.body), row.localFiles,
                        row.peerMismatches),
              row.expected);
}

// The prefix names the group and RowName the row, so a single run can be picked by name, for
// instance WatchedListing/ReplyOrder with the ending RemoteListWhoseDataStops. A new table of rows
// is not run until it has such a line.
INSTANTIATE_TEST_SUITE_P(WatchedListing, ReplyOrder, ::testing::ValuesIn(WatchedListingRows()), RowName);
INSTANTIATE_TEST_SUITE_P(PreliminaryReply, ReplyOrder, ::testing::ValuesIn(PreliminaryRows()), RowName);
INSTANTIATE_TEST_SUITE_P(OwedReply, ReplyOrder, ::testing::ValuesIn(OwedReplyRows()), RowName);
INSTANTIATE_TEST_SUITE_P(OwedBeforeTheNextTransfer, ReplyOrder, ::testing::ValuesIn(OwedBeforeTheNextTransferRows()),
                         RowName);
INSTANTIATE_TEST_SUITE_P(DrippingFinalReply, ReplyOrder, ::testing::ValuesIn(DrippingFinalReplyRows()), RowName);
INSTANTIATE_TEST_SUITE_P(ImmediateFinalReply, ReplyOrder, ::testing::ValuesIn(ImmediateFinalReplyRows()), RowName);

}  // namespace
