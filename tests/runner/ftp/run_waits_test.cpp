// Whole runs of `halcrest /hide` against servers that fall silent. SIGTERM in any wait (a
// connection, a reply, a transfer, a server-to-server copy) fails the command, stops the run
// and lets the process exit with its end line and status 143. Every reply is waited for only
// the connection time-out ("TIMEOUT="), and while the transfer watchdog runs only the transfer
// time-out ("TRANSTIMEOUT="); then the command fails and the run goes on.
#include "fixtures/fake_ftp_peer.h"
#include "fixtures/socket_io.h"
#include "ftp_run_support.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

namespace {

using fixtures::FakeFtpPeer;
using ftprun::Lines;

// Compares whole lines, so an expected line needs its leading blanks too: " CONNECT" matches the
// echoed script line, "CONNECT" does not.
bool Holds(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Matches a command in full, arguments included. The transcript is put in a local first because
// begin() and end() must come from one and the same container.
bool Received(const FakeFtpPeer& peer, const std::string& command) {
    const auto transcript = peer.transcript();
    return std::find(transcript.begin(), transcript.end(), command) != transcript.end();
}

// The lines end with CONNECT, so whatever a caller appends runs only after the login attempt. The
// time-out stands before CONNECT and therefore covers the greeting as well; rows that must not
// reach it pass "60", rows that wait for it pass "1".
std::string Login(std::uint16_t port, const std::string& timeout) {
    return "HOST=127.0.0.1\r\nUSER=anna\r\nPASSWORD=s3cret-pw\r\nPORT=" + std::to_string(port) +
           "\r\nTIMEOUT=" + timeout + "\r\nCONNECT\r\n";
}

// The peer's side of what CONNECT does: a greeting sent unasked, then USER, PASS and a PWD. A row
// that wants silence within the login has to write these steps out itself, as the PWD row does.
void LoggedIn(FakeFtpPeer& peer) {
    peer.reply("220 Ready").expect("USER anna", "331 Password").expect("PASS s3cret-pw", "230 In").expect("PWD", "257 \"/\"");
}

// Continues after LoggedIn with the commands of a GET, up to the 150 reply. The announced size is
// 3, so "abc" is a whole file and "ab" leaves the download one byte short. The argument of PORT is
// a wildcard since the runner picks that port at run time. The data and the final reply are left
// to the caller.
void DownloadUntilData(FakeFtpPeer& peer) {
    peer.expect("TYPE I", "200 Type set").expect("SIZE a.txt", "213 3").expect("PORT *", "200 OK");
    peer.expect("RETR a.txt", "150 Sending");
}

// The login of a server-to-server copy differs from LoggedIn: after PASS come CWD and TYPE I, and
// no PWD. Source and destination both go through it, so one helper scripts either side.
void CopyLogin(FakeFtpPeer& peer) {
    peer.reply("220 Ready").expect("USER anna", "331 Password").expect("PASS s3cret-pw", "230 In");
    peer.expect("CWD /", "250 Here").expect("TYPE I", "200 Type set");
}

// Only the receiving side is set here; the caller puts the HOST, USER, PASSWORD and PORT lines of
// the source in front. There is no CONNECT in either part, as the copy command logs in to both
// servers itself.
std::string CopyTo(const FakeFtpPeer& destination) {
    return "RECVHOST=127.0.0.1\r\nRECVUSER=anna\r\nRECVPASSWORD=s3cret-pw\r\nRECVPORT=" +
           std::to_string(destination.port()) + "\r\nRECVREMOTEPATH /\r\nSENDSERVERTOSERVER a.txt\r\n";
}

// A loopback port whose accept queue is full: a connect to it is never answered.
class FullListener {
public:
    // Port 0 in the zeroed address lets the kernel choose a free port, which getsockname then
    // writes back into the same structure. That structure is used again as the target of the
    // connects below, so the order bind, listen, getsockname, connect matters.
    FullListener() : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_.get(), 0) != 0 ||
            ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw fixtures::FixtureError("cannot listen on the loopback");
        port_ = ntohs(address.sin_port);
        // With a backlog of 0 the queue takes very few connections, so four attempts fill it.
        // Nothing ever calls accept, so no place becomes free again.
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, because the attempts beyond the queue's room stay unanswered and a
            // blocking connect would hang the test here. For the same reason the result of connect
            // is ignored: an attempt still in progress reports an error and is expected.
            fixtures::Fd client(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
            (void)::connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
            fillers_.push_back(std::move(client));
        }
    }
    std::uint16_t port() const { return port_; }

private:
    // The listener and its fillers have to stay open as long as the object lives. Closing the
    // listener would make a connect fail at once instead of waiting.
    fixtures::Fd listener_;
    std::vector<fixtures::Fd> fillers_;
    std::uint16_t port_ = 0;
};

struct SigtermRow {
    const char* wait;
    // Scripts the two peers and returns the job's text. It runs before the peers are started, yet
    // already uses their port numbers. A row ignores the parameters it has no use for.
    std::function<std::string(FakeFtpPeer& source, FakeFtpPeer& destination, std::uint16_t fullPort)> setUp;
    // True once the runner waits where the row says.
    std::function<bool(const FakeFtpPeer& source, const FakeFtpPeer& destination, const Lines& log)> waiting;
    // Must not be null, since the test reads its first character to see whether there is a line to
    // look for.
    const char* failureLine;  // how the command says it ended; empty when it names no reason
};

// The time-out of 60 seconds in the rows that use Login keeps the time-out from ending the wait
// first; the expected lines then say "Canceled" or "aborted" and not "No reply from the server".
std::vector<SigtermRow> SigtermRows() {
    // These two helpers build the waiting condition, from the log or from what the source
    // received. The returned lambdas outlive the call, so they capture the pointer by value; it
    // points to a string literal, which lives as long as the program.
    const auto logHolds = [](const char* line) {
        return [line](const FakeFtpPeer&, const FakeFtpPeer&, const Lines& log) { return Holds(log, line); };
    };
    const auto sourceGot = [](const char* command) {
        return [command](const FakeFtpPeer& source, const FakeFtpPeer&, const Lines&) { return Received(source, command); };
    };
    return {
        {"a connection",
         [](FakeFtpPeer&, FakeFtpPeer&, std::uint16_t fullPort) { return Login(fullPort, "60"); },
         logHolds(" CONNECT"), "   ---> Unable to Connect. Message: Connection Canceled"},
        {"the greeting",
         [](FakeFtpPeer& source, FakeFtpPeer&, std::uint16_t) {
             // No step comes before the stall, so the connection is made but the 220 greeting is
             // missing. The log shows the same " CONNECT" as in the row above; only the failure
             // line tells the two waits apart.
             source.stall();
             return Login(source.port(), "60");
         },
         logHolds(" CONNECT"), "   ---> Unable to Connect. Message: Reply Canceled"},
        {"the reply to a command",
         [](FakeFtpPeer& source, FakeFtpPeer&, std::uint16_t) {
             LoggedIn(source);
             source.expect("SITE REXEC job").stall();
             return Login(source.port(), "60") + "REMOTE-EXEC job\r\n";
         },
         sourceGot("SITE REXEC job"), "   ---> Error during remote-EXEC: Reply Canceled"},
        {"the data of a download",
         [](FakeFtpPeer& source, FakeFtpPeer&, std::uint16_t) {
             LoggedIn(source);
             DownloadUntilData(source);
             // Two of the three announced bytes arrive and the data connection stays open, so the
             // runner waits for data and not for a reply.
             source.sendDataThenHold("ab").stall();
             return Login(source.port(), "60") + "GET a.txt\r\n";
         },
         sourceGot("RETR a.txt"), "   ---> Error during GET: Socket send aborted"},
        {"the final reply of a download",
         [](FakeFtpPeer& source, FakeFtpPeer&, std::uint16_t) {
             LoggedIn(source);
             DownloadUntilData(source);
             // All three bytes arrive, and what is missing is the reply on the control connection
             // that closes the transfer. The row therefore waits for the log line about the
             // received bytes; the RETR command would be seen too early, before the data is in.
             source.sendData("abc").stall();
             return Login(source.port(), "60") + "GET a.txt\r\n";
         },
         logHolds("   ---> Received 3 Bytes"), "   ---> Error during GET: Reply Canceled"},
        {"the login of a server-to-server copy",
         [](FakeFtpPeer& source, FakeFtpPeer& destination, std::uint16_t) {
             // The source completes its login and then falls silent, while the destination does
             // not even greet. The copy can thus never get as far as a transfer.
             CopyLogin(source);
             source.stall();
             destination.stall();
             return "HOST=127.0.0.1\r\nUSER=anna\r\nPASSWORD=s3cret-pw\r\nPORT=" + std::to_string(source.port()) +
                    "\r\n" + CopyTo(destination);
         },
         logHolds("Source : Sending TYPE..."), ""},
        {"a running server-to-server copy",
         [](FakeFtpPeer& source, FakeFtpPeer& destination, std::uint16_t) {
             CopyLogin(source);
             // The destination is asked for a passive port and the source is given a PORT command,
             // so the data would flow directly between the two. Both answer 150 and then stall,
             // which leaves the runner waiting for two final replies.
             source.expect("SIZE a.txt", "213 7").expect("PORT *", "200 OK").expect("RETR a.txt", "150 Sending").stall();
             CopyLogin(destination);
             destination.expectPasv().expect("STOR a.txt", "150 Go ahead").stall();
             return "HOST=127.0.0.1\r\nUSER=anna\r\nPASSWORD=s3cret-pw\r\nPORT=" + std::to_string(source.port()) +
                    "\r\n" + CopyTo(destination);
         },
         sourceGot("RETR a.txt"), ""},
    };
}

TEST(RunWaits, SigtermEndsEveryWaitAndTheRun) {
    // Each row gets new peers, a new full port and a new folder, so neither a transcript nor a log
    // of an earlier row can satisfy the next row's waiting condition.
    for (const SigtermRow& row : SigtermRows()) {
        FakeFtpPeer source;
        FakeFtpPeer destination;
        FullListener full;
        // The added last line is a marker: an executed script line is echoed in the log with a
        // blank in front, so " PROXYUSER=next line" would appear if the run went on after the
        // signal.
        const std::string script = row.setUp(source, destination, full.port()) + "PROXYUSER=next line\r\n";
        source.start();
        destination.start();
        fixtures::TempFolder work("halcrest-run-waits");
        work.write("job.ftp", script);
        const auto logPath = work.path() / "job.History.txt";
        // A short settling time once the runner got there, so that it is inside the wait.
        std::optional<std::chrono::steady_clock::time_point> seen;
        // The log file does not exist until the runner has written to it, so its absence means
        // "not yet". The first time the row's condition holds is kept in seen; from then on only
        // the clock is asked, and the signal goes out after more than 300 ms.
        auto ready = [&] {
            if (!seen) {
                if (!std::filesystem::exists(logPath)) return false;
                if (!row.waiting(source, destination, fixtures::ReadLogLines(logPath))) return false;
                seen = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - *seen > std::chrono::milliseconds(300);
        };
        const auto result = fixtures::RunHalcrestSignalled({"job.ftp", "/hide"}, work.path(), logPath, ready, SIGTERM, 40);
        Lines log;
        for (const std::string& line : result.log) log.push_back(ftprun::Masked(line));
        // 128 plus the signal number is the usual status for an end by signal; SIGTERM is 15,
        // which gives 143.
        EXPECT_EQ(result.exitCode, 128 + SIGTERM) << row.wait << ": " << result.standardError;
        // The next check steps back three lines from the end, which is undefined for a shorter
        // log, so this one has to be an ASSERT. It leaves the whole test, and the rows after it
        // are not run.
        ASSERT_GE(log.size(), 3u) << row.wait;
        EXPECT_EQ(Lines(log.end() - 3, log.end()), (Lines{"", "**** <now>: End script job.ftp ****", ""})) << row.wait;
        EXPECT_FALSE(Holds(log, " PROXYUSER=next line")) << row.wait << ": the run stops before its next line";
        if (*row.failureLine) {
            EXPECT_TRUE(Holds(log, row.failureLine)) << row.wait << "\n" << ::testing::PrintToString(log);
        }
    }
}

struct SilenceRow {
    const char* rule;  // "Watchdog..." rows: the transfer time-out ends the wait
    // The script from the login on; the peer falls silent where the row says.
    std::function<std::string(FakeFtpPeer& peer)> setUp;
    // Tells which time-out ended the wait: "No reply from the server within 1 s" for the
    // connection time-out, "Transfer timed out..." for the watchdog.
    const char* failureLine;
    // The echo of the script's last line after %%OK%% has been replaced. It shows two things at
    // once: that the run went on, and what the success flag held after the command.
    const char* successLine;  // "REMOTE-LIST" leaves the flag alone
};

// Keeps the connection time-out at 60 seconds and makes only the transfer time-out short, so a
// wait that ends after a second can only have been ended by the watchdog. The line follows
// CONNECT, so the login is over before it takes effect.
std::string Transfers(std::uint16_t port, const std::string& seconds) {
    return Login(port, "60") + "TRANSTIMEOUT=" + seconds + "\r\n";
}

// The last command is expected without a reply: the peer takes it and then says nothing, so the
// runner is left waiting for exactly that reply.
void LoggedInUntil(FakeFtpPeer& peer, const std::string& silentCommand) {
    LoggedIn(peer);
    peer.expect(silentCommand).stall();
}

// Every reply is waited for at most the connection time-out, and while the transfer watchdog
// runs at most the transfer time-out; then the command fails, the connection is closed without
// QUIT and the next line runs.
std::vector<SilenceRow> SilenceRows() {
    // For the commands that log the reason without a text of their own in front. The "1 s" repeats
    // the TIMEOUT=1 of the rows, so changing one means changing the other.
    const char* noReply = "   ---> No reply from the server within 1 s";
    return {
        {"NoGreeting",
         [](FakeFtpPeer& peer) {
             peer.stall();
             return Login(peer.port(), "1");
         },
         "   ---> Unable to Connect. Message: No reply from the server within 1 s", " PROXYUSER=False"},
        {"NoReplyToThePwdAfterTheLogin",
         [](FakeFtpPeer& peer) {
             peer.reply("220 Ready").expect("USER anna", "331 Password").expect("PASS s3cret-pw", "230 In");
             // USER and PASS are already answered, so the login itself has succeeded; CONNECT
             // still fails, because it also waits for the reply to PWD.
             peer.expect("PWD").stall();
             return Login(peer.port(), "1");
         },
         noReply, " PROXYUSER=False"},
        {"NoReplyToCwd",
         [](FakeFtpPeer& peer) {
             LoggedInUntil(peer, "CWD in");
             return Login(peer.port(), "1") + "REMOTE-CD in\r\n";
         },
         noReply, " PROXYUSER=False"},
        {"NoReplyToThePwdAfterCwd",
         [](FakeFtpPeer& peer) {
             LoggedIn(peer);
             // The directory change is confirmed and only the PWD after it stays unanswered.
             // REMOTE-CD counts as failed all the same.
             peer.expect("CWD in", "250 Here").expect("PWD").stall();
             return Login(peer.port(), "1") + "REMOTE-CD in\r\n";
         },
         noReply, " PROXYUSER=False"},
        {"NoReplyToMkd",
         [](FakeFtpPeer& peer) {
             LoggedInUntil(peer, "MKD new");
             return Login(peer.port(), "1") + "REMOTE-MD new\r\n";
         },
         "   ---> Error: Remote Make Directory: No reply from the server within 1 s", " PROXYUSER=False"},
        {"NoReplyToDele",
         [](FakeFtpPeer& peer) {
             LoggedInUntil(peer, "DELE old.txt");
             return Login(peer.port(), "1") + "REMOTE-DELETE old.txt\r\n";
         },
         "   ---> Error during remote-delete: No reply from the server within 1 s", " PROXYUSER=False"},
        {"NoReplyToASiteCommand",
         [](FakeFtpPeer& peer) {
             LoggedInUntil(peer, "SITE REXEC job");
             return Login(peer.port(), "1") + "REMOTE-EXEC job\r\n";
         },
         "   ---> Error during remote-EXEC: No reply from the server within 1 s", " PROXYUSER=False"},
        {"NoReplyToType",
         [](FakeFtpPeer& peer) {
             LoggedInUntil(peer, "TYPE I");
             return Login(peer.port(), "1") + "SEND up.txt\r\n";
         },
         noReply, " PROXYUSER=False"},
        {"NoReplyToTheTypeOfSize",
         [](FakeFtpPeer& peer) {
             LoggedInUntil(peer, "TYPE I");
             return Login(peer.port(), "1") + "GET a.txt\r\n";
         },
         noReply, " PROXYUSER=False"},
        {"NoReplyToSize",
         [](FakeFtpPeer& peer) {
             LoggedIn(peer);
             peer.expect("TYPE I", "200 Type set").expect("SIZE a.txt").stall();
             return Login(peer.port(), "1") + "GET a.txt\r\n";
         },
         noReply, " PROXYUSER=False"},
        {"NoReplyToRetr",
         [](FakeFtpPeer& peer) {
             LoggedIn(peer);
             peer.expect("TYPE I", "200 Type set").expect("SIZE a.txt", "213 3").expect("PORT *", "200 OK");
             peer.expect("RETR a.txt").stall();
             return Login(peer.port(), "1") + "GET a.txt\r\n";
         },
         "   ---> Error during GET: No reply from the server within 1 s", " PROXYUSER=False"},
        {"NoFinalReplyAfterADownload",
         [](FakeFtpPeer& peer) {
             LoggedIn(peer);
             DownloadUntilData(peer);
             // The file is complete at this point, but without the final reply the GET still
             // fails.
             peer.sendData("abc").stall();
             return Login(peer.port(), "1") + "GET a.txt\r\n";
         },
         "   ---> Error during GET: No reply from the server within 1 s", " PROXYUSER=False"},
        {"NoFinalReplyAfterAListing",
         [](FakeFtpPeer& peer) {
             LoggedIn(peer);
             // The listing arrives in full; what stays out is the final reply. Unlike a GET,
             // REMOTE-LIST sends no TYPE and no SIZE first.
             peer.expect("PORT *", "200 OK").expect("LIST", "150 Here").sendData("-rw-r--r-- 1 a a 5 Jan  1  2020 x\r\n");
             peer.stall();
             return Login(peer.port(), "1") + "REMOTE-LIST\r\n";
         },
         noReply, " PROXYUSER=False"},
        {"WatchdogNoFirstReplyToRetr",
         [](FakeFtpPeer& peer) {
             LoggedIn(peer);
             peer.expect("TYPE I", "200 Type set").expect("SIZE a.txt", "213 3").expect("PORT *", "200 OK");
             peer.expect("RETR a.txt").stall();
             return Transfers(peer.port(), "1") + "GET a.txt\r\n";
         },
         "   ---> Error during GET: Transfer timed out...", " PROXYUSER=False"},
        {"WatchdogNoFirstReplyToStor",
         [](FakeFtpPeer& peer) {
             LoggedIn(peer);
             peer.expect("TYPE I", "200 Type set").expect("PORT *", "200 OK").expect("STOR up.txt").stall();
             return Transfers(peer.port(), "1") + "SEND up.txt\r\n";
         },
         "   ---> Transfer timed out...", " PROXYUSER=False"},
        {"WatchdogNoFirstReplyToList",
         [](FakeFtpPeer& peer) {
             LoggedIn(peer);
             // Refusing SIZE with 502 makes the GET ask for a listing instead, which brings the
             // row to a LIST while the watchdog runs. RETR is never reached.
             peer.expect("TYPE I", "200 Type set").expect("SIZE a.txt", "502 No SIZE").expect("PORT *", "200 OK");
             peer.expect("LIST").stall();
             return Transfers(peer.port(), "1") + "GET a.txt\r\n";
         },
         "   ---> Transfer timed out...", " PROXYUSER=False"},
    };
}

// GoogleTest finds this function through the namespace of SilenceRow, so it has to stay in the
// same one. Without it a failing row would be printed as raw bytes.
void PrintTo(const SilenceRow& row, std::ostream* out) { *out << row.rule; }

// One run per row, so that the rows' time-outs pass side by side.
class SilentServer : public ::testing::TestWithParam<SilenceRow> {};

TEST_P(SilentServer, FailsTheCommandAndTheNextLineRuns) {
    const SilenceRow& row = GetParam();
    FakeFtpPeer peer;
    // LET copies the success flag into OK right after the command under test, and the next line
    // brings it into the log through its echo. No line may come between the command and the LET,
    // or the flag might be that line's.
    const std::string script = row.setUp(peer) + "LET OK = success\r\nPROXYUSER=%%OK%%\r\n";
    peer.start();
    ftprun::ScriptRun run;
    // The file that the SEND rows upload. It has to exist, or SEND could fail before it reaches
    // the silent server; the other rows do not use it.
    fixtures::WriteFileBytes(run.folder() / "up.txt", "abc");
    const Lines log = run.run(script, "s3cret-pw");
    EXPECT_TRUE(peer.finish()) << ::testing::PrintToString(peer.mismatches());
    EXPECT_TRUE(Holds(log, row.failureLine)) << ::testing::PrintToString(log);
    EXPECT_TRUE(Holds(log, row.successLine)) << "the run went on";
    EXPECT_FALSE(Received(peer, "QUIT")) << "a silent server gets nothing more";
}

// The rule becomes part of the test's name, so it must be unique and consist of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Rows, SilentServer, ::testing::ValuesIn(SilenceRows()),
                         [](const auto& info) { return std::string(info.param.rule); });

}  // namespace
