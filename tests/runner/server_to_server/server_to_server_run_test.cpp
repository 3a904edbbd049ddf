// "SENDSERVERTOSERVER" in whole runs of `halcrest /hide`: a real copy between two local
// servers (the destination takes PASV, the source gets PORT with its address), compared by
// content, with the trace lines the log must hold and no password in it; copies that one side
// refuses, which end at once; and copies that one side leaves without an answer, which end
// after the connection time-out.
#include "../ftp/ftp_run_support.h"
#include "fixtures/fake_ftp_peer.h"
#include "fixtures/ftp_server.h"
#include "fixtures/ftp_script.h"

#include <algorithm>
#include <functional>
#include <regex>

namespace {

using fixtures::FtpServer;
using fixtures::FtpServerKind;
using ftprun::Lines;

std::uint64_t Hash(const std::string& bytes) {
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::string Bytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 77;
    for (char& c : bytes) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
    return bytes;
}

std::string Destination(const FtpServer& to, const std::string& path, const std::string& password) {
    return "RECVHOST=\"127.0.0.1\"\r\nRECVUSER=" + to.user() + "\r\nRECVPASSWORD=" + password +
           "\r\nRECVPORT=" + std::to_string(to.port()) + "\r\nRECVREMOTEPATH " + path + "\r\n";
}

bool Holds(const Lines& log, const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); }

bool HoldsMatch(const Lines& log, const std::string& pattern) {
    const std::regex re(pattern);
    return std::any_of(log.begin(), log.end(), [&](const std::string& line) { return std::regex_match(line, re); });
}

const std::string kVerdict = "IF success\r\nPROXYUSER=copied\r\nELSE\r\nPROXYUSER=not copied\r\nENDIF\r\n";

struct Pair {
    FtpServerKind from;
    FtpServerKind to;
};

void PrintTo(const Pair& pair, std::ostream* out) {
    *out << fixtures::FtpServerName(pair.from) << "_to_" << fixtures::FtpServerName(pair.to);
}

class ServerToServerRun : public ::testing::TestWithParam<Pair> {};

TEST_P(ServerToServerRun, CopiesTheFileBetweenTheServers) {
    FtpServer from(GetParam().from);
    FtpServer to(GetParam().to);
    const std::string bytes = Bytes(700000);
    from.makeDir("out");
    from.writeFile("out/data.bin", bytes);
    to.makeDir("incoming");
    ftprun::ScriptRun run;
    const Lines log = run.run(fixtures::LoginScript(from, "REMOTE-CD /out\r\n" + Destination(to, "/incoming", to.password()) +
                                                          "SENDSERVERTOSERVER data.bin\r\n" + kVerdict),
                              to.password());
    ASSERT_TRUE(to.exists("incoming/data.bin"));
    EXPECT_EQ(Hash(to.readFile("incoming/data.bin")), Hash(bytes));
    EXPECT_TRUE(Holds(log, " PROXYUSER=copied"));
    for (const char* line : {" SENDSERVERTOSERVER data.bin", " RecvPassword <hidden>", "Source : Sending TYPE...",
                             "Dest : Sending TYPE...", "Dest : Sending PASV...", "Ready, start syncronization...",
                             "> PASS ", "> CWD /out", "> CWD /incoming", "> TYPE I", "> PASV", "> RETR data.bin",
                             "> STOR data.bin"})
        EXPECT_TRUE(Holds(log, line)) << line;
    EXPECT_TRUE(Holds(log, "> USER " + from.user()));
    EXPECT_TRUE(Holds(log, "> USER " + to.user()));
    EXPECT_TRUE(HoldsMatch(log, R"(Port is now 127,0,0,1,\d+,\d+)"));
    EXPECT_TRUE(HoldsMatch(log, R"(> PORT 127,0,0,1,\d+,\d+)"));
    EXPECT_TRUE(HoldsMatch(log, R"(< 226.*)")) << "the final replies arrive before the window goes";
    EXPECT_FALSE(HoldsMatch(log, R"(> PASS .+)")) << "the password is cut off";
    const auto toCommands = to.receivedCommands("STOR");
    EXPECT_TRUE(std::find(toCommands.begin(), toCommands.end(), "PASV") != toCommands.end());
}

// The source shows first that it has the file: one it does not have fails the copy with its own
// reply, and the destination, never even logged in to, keeps its file of that name.
TEST_P(ServerToServerRun, AFileTheSourceDoesNotHaveLeavesTheDestinationsFileAlone) {
    FtpServer from(GetParam().from);
    FtpServer to(GetParam().to);
    to.makeDir("pub2");
    to.writeFile("pub2/keep.txt", "precious content");
    ftprun::ScriptRun run;
    const Lines log = run.run(fixtures::LoginScript(from, Destination(to, "/pub2", to.password()) +
                                                          "SENDSERVERTOSERVER keep.txt\r\n" + kVerdict),
                              to.password());
    EXPECT_EQ(to.readFile("pub2/keep.txt"), "precious content");
    EXPECT_TRUE(Holds(log, " PROXYUSER=not copied"));
    EXPECT_TRUE(HoldsMatch(log, R"(Source : SIZE refused, nothing copied: 550 .+)")) << ::testing::PrintToString(log);
    EXPECT_TRUE(to.receivedCommands().empty()) << ::testing::PrintToString(to.receivedCommands());
}

INSTANTIATE_TEST_SUITE_P(Pairs, ServerToServerRun,
                         ::testing::Values(Pair{FtpServerKind::Vsftpd, FtpServerKind::Pyftpdlib},
                                           Pair{FtpServerKind::Pyftpdlib, FtpServerKind::Vsftpd},
                                           Pair{FtpServerKind::Proftpd, FtpServerKind::Pyftpdlib},
                                           Pair{FtpServerKind::Pyftpdlib, FtpServerKind::Proftpd}),
                         [](const auto& info) {
                             return fixtures::FtpServerName(info.param.from) + "_to_" +
                                    fixtures::FtpServerName(info.param.to);
                         });

struct FailureRow {
    const char* rule;
    bool badPassword;
    bool missingFile;
};

TEST(ServerToServerFailures, ACopyTheServersDidNotCompleteIsNoSuccess) {
    const std::vector<FailureRow> rows{
        {"a refused destination login", true, false},
        {"a source file that is not there", false, true},
    };
    for (const auto& row : rows) {
        FtpServer from(FtpServerKind::Pyftpdlib);
        FtpServer to(FtpServerKind::Pyftpdlib);
        if (!row.missingFile) from.writeFile("data.bin", "payload");
        ftprun::ScriptRun run;
        const Lines log = run.run(fixtures::LoginScript(from, Destination(to, "/", row.badPassword ? "wrong" : to.password()) +
                                                              "SENDSERVERTOSERVER data.bin\r\n" + kVerdict));
        EXPECT_TRUE(Holds(log, " PROXYUSER=not copied")) << row.rule;
        EXPECT_FALSE(to.exists("data.bin") && to.readFile("data.bin") == "payload") << row.rule;
    }
}

struct OneServerRow {
    const char* rule;
    std::string runnerFolder;  // the REMOTE-CD line before the copy, if any
    std::string destination;   // the RECV... lines
    std::string file;
    bool sameFile;
    bool decidedBeforeSending;  // the script's texts alone tell it
};

// A copy whose two ends are one file would empty the file it is to read: it is refused, from the
// script's texts before anything is sent, or else once both connections show one server and
// one folder. Another folder of the same server is an ordinary copy.
TEST(ServerToServerOneServer, ACopyOntoItselfIsRefusedAndTheFileKept) {
    FtpServer server(FtpServerKind::Pyftpdlib);
    const std::string port = "RECVPORT=" + std::to_string(server.port()) + "\r\n";
    const std::string login = "RECVUSER=" + server.user() + "\r\nRECVPASSWORD=" + server.password() + "\r\n";
    const std::vector<OneServerRow> rows{
        {"the same host, port and folder", "REMOTE-CD /pub\r\n", "RECVHOST=127.0.0.1\r\n" + port + "RECVREMOTEPATH /pub/\r\n",
         "keep.txt", true, true},
        {"the login folder on both sides", "", "RECVHOST=127.0.0.1\r\n" + port, "pub/keep.txt", true, false},
        {"another name of the host, a relative folder", "REMOTE-CD /pub\r\n",
         "RECVHOST=localhost\r\n" + port + "RECVREMOTEPATH pub\r\n", "keep.txt", true, false},
        {"another folder of the same server", "REMOTE-CD /pub\r\n",
         "RECVHOST=127.0.0.1\r\n" + port + "RECVREMOTEPATH /other\r\n", "keep.txt", false, false},
    };
    server.makeDir("pub");
    server.makeDir("other");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const OneServerRow& row = rows[i];
        server.writeFile("pub/keep.txt", "precious content");
        const std::size_t before = server.receivedCommands().size();
        ftprun::ScriptRun run;
        const Lines log = run.run(fixtures::LoginScript(server, row.runnerFolder + login + row.destination +
                                                                    "SENDSERVERTOSERVER " + row.file + "\r\n" + kVerdict),
                                  server.password());
        EXPECT_EQ(server.readFile("pub/keep.txt"), "precious content") << row.rule;
        const std::vector<std::string> all = server.receivedCommands("QUIT", static_cast<int>(i) + 1);
        const std::vector<std::string> sent(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        const auto count = [&sent](const char* verb) {
            return std::count_if(sent.begin(), sent.end(), [verb](const std::string& c) { return c.rfind(verb, 0) == 0; });
        };
        if (row.sameFile) {
            EXPECT_TRUE(Holds(log, "Source and Dest are the same file /pub/keep.txt, nothing copied"))
                << row.rule << ": " << ::testing::PrintToString(log);
            EXPECT_TRUE(Holds(log, " PROXYUSER=not copied")) << row.rule;
            EXPECT_EQ(count("STOR"), 0) << row.rule;
            EXPECT_EQ(count("USER"), row.decidedBeforeSending ? 1 : 3) << row.rule << ": logins besides the runner's";
        } else {
            EXPECT_TRUE(Holds(log, " PROXYUSER=copied")) << row.rule << ": " << ::testing::PrintToString(log);
            EXPECT_EQ(server.readFile("other/keep.txt"), "precious content") << row.rule;
        }
    }
}

// Without a connection of the runner the source directory is "/"; a destination that refuses
// PASV leaves the passive address as it was.
TEST(ServerToServerFailures, UnconnectedRunnerUsesTheRootFolder) {
    FtpServer from(FtpServerKind::Pyftpdlib);
    FtpServer to(FtpServerKind::Pyftpdlib);
    from.writeFile("data.bin", "payload");
    ftprun::ScriptRun run;
    const std::string script = "HOST=127.0.0.1\r\nUSER=" + from.user() + "\r\nPASSWORD=" + from.password() +
                               "\r\nPORT=" + std::to_string(from.port()) + "\r\n" +
                               Destination(to, "/", to.password()) + "SENDSERVERTOSERVER data.bin\r\n" + kVerdict;
    const Lines log = run.run(script);
    EXPECT_TRUE(Holds(log, "> CWD /"));
    EXPECT_TRUE(Holds(log, " PROXYUSER=copied"));
    EXPECT_EQ(to.readFile("data.bin"), "payload");
}

}  // namespace

namespace {

using fixtures::FakeFtpPeer;

std::string Settings(const char* prefix, const std::string& user, const std::string& password, std::uint16_t port) {
    const std::string p = prefix;
    return p + "HOST=127.0.0.1\r\n" + p + "USER=" + user + "\r\n" + p + "PASSWORD=" + password + "\r\n" + p +
           "PORT=" + std::to_string(port) + "\r\n";
}

// A run that copies a.txt between the fake server and a real one, `settings` coming first,
// and then says whether it succeeded.
Lines CopyBeside(const FakeFtpPeer& fake, const FtpServer& real, bool fakeIsSource, const std::string& settings) {
    const std::string fakeSide = Settings(fakeIsSource ? "" : "RECV", "anna", "s3cret-pw", fake.port());
    const std::string realSide = Settings(fakeIsSource ? "RECV" : "", real.user(), real.password(), real.port());
    ftprun::ScriptRun run;
    return run.run(fakeSide + realSide + settings + "RECVREMOTEPATH /\r\nSENDSERVERTOSERVER a.txt\r\n" + kVerdict);
}

// No command starting with `verb` reached the real server; "" checks nothing.
void ExpectNeverSent(const FtpServer& real, const std::string& verb, const char* rule) {
    if (verb.empty()) return;
    for (const std::string& command : real.receivedCommands())
        EXPECT_NE(command.rfind(verb, 0), 0u) << rule << ": " << command;
}

// What the copy's client does on a fake server before the command the row refuses.
void CopyLogin(FakeFtpPeer& peer) {
    peer.reply("220 Ready").expect("USER anna", "331 Password").expect("PASS s3cret-pw", "230 In");
    peer.expect("CWD /", "250 Here").expect("TYPE I", "200 Type set");
}

// A fake source also shows that it has the file.
void CopySourceLogin(FakeFtpPeer& peer) {
    CopyLogin(peer);
    peer.expect("SIZE a.txt", "213 7");
}

struct RefusalRow {
    const char* rule;
    bool fakeIsSource;  // the other side is a real server
    std::function<void(FakeFtpPeer&)> refuse;
    const char* line;
    const char* neverSentToRealServer;  // "" when the real server may get everything
};

TEST(ServerToServerFailures, ACopyThatCannotStartEndsAtOnceNamingTheSide) {
    const std::vector<RefusalRow> rows{
        {"the destination refuses PASV", false, [](FakeFtpPeer& peer) { peer.expect("PASV", "502 No passive mode"); },
         "Dest : PASV refused, nothing copied: 502 No passive mode", "PORT"},
        {"the source refuses PORT", true,
         [](FakeFtpPeer& peer) {
             peer.expect("SIZE a.txt", "213 7").expect("PORT *", "501 No port for you");
         },
         "Source : PORT refused, nothing copied: 501 No port for you", "STOR"},
        {"the source does not have the file", true,
         [](FakeFtpPeer& peer) { peer.expect("SIZE a.txt", "550 a.txt: No such file or directory"); },
         "Source : SIZE refused, nothing copied: 550 a.txt: No such file or directory", "USER"},
        {"the destination refuses STOR", false,
         [](FakeFtpPeer& peer) { peer.expectPasv().expect("STOR a.txt", "553 Not allowed"); },
         "Dest : STOR refused: 553 Not allowed", ""},
        {"the destination answers STOR with its final reply", false,
         [](FakeFtpPeer& peer) { peer.expectPasv().expect("STOR a.txt", "226 Done"); },
         "Dest : Nothing copied: the server gave its final reply without opening the data connection: 226 Done", ""},
        {"the destination answers STOR with a final reply of two lines", false,
         [](FakeFtpPeer& peer) { peer.expectPasv().expect("STOR a.txt", "250-ok\r\n250 done"); },
         "Dest : Nothing copied: the server gave its final reply without opening the data connection: 250 done", ""},
        {"the source refuses RETR", true,
         [](FakeFtpPeer& peer) {
             peer.expect("SIZE a.txt", "213 7").expect("PORT *", "200 OK").expect("RETR a.txt", "550 No such file");
         },
         "Source : RETR refused: 550 No such file", ""},
    };
    for (const RefusalRow& row : rows) {
        FtpServer real(FtpServerKind::Pyftpdlib);
        real.writeFile("a.txt", "payload");
        FakeFtpPeer fake;
        CopyLogin(fake);
        row.refuse(fake);
        fake.start();
        const Lines log = CopyBeside(fake, real, row.fakeIsSource, "");
        EXPECT_TRUE(fake.finish()) << row.rule << ": " << ::testing::PrintToString(fake.mismatches());
        EXPECT_TRUE(Holds(log, row.line)) << row.rule << "\n" << ::testing::PrintToString(log);
        EXPECT_TRUE(Holds(log, " PROXYUSER=not copied")) << row.rule;
        ExpectNeverSent(real, row.neverSentToRealServer, row.rule);
    }
}

// A source that does not know SIZE copies in the order of old. vsftpd takes the data connection
// only with its STOR, so the data may come whenever the source sends it.
TEST(ServerToServerSize, ASourceWithoutSizeStillCopies) {
    FtpServer real(FtpServerKind::Vsftpd);
    FakeFtpPeer fake;
    CopyLogin(fake);
    fake.expect("SIZE a.txt", "502 Command not implemented");
    fake.expect("PORT *", "200 OK").expect("RETR a.txt", "150 Here").sendData("payload").reply("226 Done");
    fake.start();
    const Lines log = CopyBeside(fake, real, true, "");
    EXPECT_TRUE(fake.finish()) << ::testing::PrintToString(fake.mismatches());
    EXPECT_TRUE(Holds(log, " PROXYUSER=copied")) << ::testing::PrintToString(log);
    EXPECT_EQ(real.readFile("a.txt"), "payload");
}

struct UnreachedRow {
    const char* rule;
    bool sourceSide;
    std::string host;  // "" = the real server's
    bool refusedPort;
    std::string line;
};

// A side that cannot be resolved or reached ends the copy with a line naming the side, what
// failed and why; an unreached source leaves the destination alone.
TEST(ServerToServerFailures, AServerNotResolvedOrReachedIsNamedWithTheReason) {
    const std::string unresolvable = std::string(70, 'x') + ".invalid";  // fails without any query
    const std::uint16_t closed = fixtures::FreeLoopbackPort();
    const std::string refused = "cannot connect to 127.0.0.1 port " + std::to_string(closed) +
                                ", nothing copied: Connection refused";
    const std::vector<UnreachedRow> rows{
        {"a destination that cannot be resolved", false, unresolvable, false,
         "Dest : cannot resolve \"" + unresolvable + "\", nothing copied: Host not found"},
        {"a destination that refuses the connection", false, "", true, "Dest : " + refused},
        {"a source that refuses the connection", true, "", true, "Source : " + refused},
    };
    for (const auto& row : rows) {
        FtpServer real(FtpServerKind::Pyftpdlib);
        real.writeFile("a.txt", "payload");
        const std::string port = std::to_string(row.refusedPort ? closed : real.port());
        const std::string host = row.host.empty() ? "127.0.0.1" : row.host;
        const std::string copy = "SENDSERVERTOSERVER a.txt\r\n" + kVerdict;
        const std::string script =
            row.sourceSide ? "HOST=" + host + "\r\nPORT=" + port + "\r\n" + Destination(real, "/", real.password()) + copy
                           : fixtures::LoginScript(real, "RECVHOST=" + host + "\r\nRECVPORT=" + port + "\r\nRECVUSER=" +
                                                             real.user() + "\r\nRECVPASSWORD=" + real.password() +
                                                             "\r\n" + copy);
        ftprun::ScriptRun run;
        const Lines log = run.run(script);
        EXPECT_TRUE(Holds(log, row.line)) << row.rule << ": " << ::testing::PrintToString(log);
        EXPECT_TRUE(Holds(log, " PROXYUSER=not copied")) << row.rule;
        if (row.sourceSide) {
            EXPECT_TRUE(real.receivedCommands().empty()) << row.rule;
        }
        EXPECT_EQ(real.readFile("a.txt"), "payload") << row.rule;
    }
}

// A 1yz reply in the setup only says that another follows: a "120" greeting waits for the
// 220, and a 150 to TYPE is not the reply that PASV gets.
TEST(ServerToServerPreliminary, RepliesAfterA1yzReplyStillCopy) {
    FtpServer real(FtpServerKind::Pyftpdlib);
    real.writeFile("a.txt", "payload");
    FakeFtpPeer fake;
    fake.reply("120 Service ready in 1 minutes").reply("220 Ready");
    fake.expect("USER anna", "331 Password").expect("PASS s3cret-pw", "230 In").expect("CWD /", "250 Here");
    fake.expect("TYPE I", "150 Converting\r\n200 Type set").expectPasv();
    fake.expect("STOR a.txt", "150 Go ahead").receiveData().reply("226 Done");
    fake.start();
    const Lines log = CopyBeside(fake, real, false, "");
    EXPECT_TRUE(fake.finish()) << ::testing::PrintToString(fake.mismatches());
    EXPECT_EQ(fake.uploads(), Lines{"payload"});
    EXPECT_TRUE(Holds(log, " PROXYUSER=copied")) << ::testing::PrintToString(log);
    for (const char* line : {"< 120 Service ready in 1 minutes", "< 220 Ready", "< 150 Converting", "< 200 Type set"})
        EXPECT_TRUE(Holds(log, line)) << line;
}

}  // namespace

namespace {

struct SilenceRow {
    const char* rule;
    bool fakeIsSource;  // the other side is a real server
    std::function<void(FakeFtpPeer&)> silence;
    const char* line;
    const char* neverSentToRealServer;  // "" when the real server may get everything
};

void PrintTo(const SilenceRow& row, std::ostream* out) { *out << row.rule; }

std::vector<SilenceRow> SilenceRows() {
    return {
        {"NoGreetingFromTheDestination", false, [](FakeFtpPeer& peer) { peer.stall(); },
         "Dest : no greeting within 2 s, nothing copied", "PORT"},
        {"DestinationSilentAfterUser", false,
         [](FakeFtpPeer& peer) { peer.reply("220 Ready").expect("USER anna").stall(); },
         "Dest : no reply to USER within 2 s, nothing copied", "PORT"},
        {"DestinationSilentAfterPasv", false,
         [](FakeFtpPeer& peer) {
             CopyLogin(peer);
             peer.expect("PASV").stall();
         },
         "Dest : no reply to PASV within 2 s, nothing copied", "PORT"},
        {"DestinationSilentAfterStor", false,
         [](FakeFtpPeer& peer) {
             CopyLogin(peer);
             peer.expectPasv().expect("STOR a.txt").stall();
         },
         "Dest : no reply to STOR within 2 s, nothing copied", ""},
        {"SourceSilentAfterSize", true,
         [](FakeFtpPeer& peer) {
             CopyLogin(peer);
             peer.expect("SIZE a.txt").stall();
         },
         "Source : no reply to SIZE within 2 s, nothing copied", "USER"},
        {"SourceSilentAfterPort", true,
         [](FakeFtpPeer& peer) {
             CopySourceLogin(peer);
             peer.expect("PORT *").stall();
         },
         "Source : no reply to PORT within 2 s, nothing copied", "STOR"},
        {"SourceSilentAfterRetr", true,
         [](FakeFtpPeer& peer) {
             CopySourceLogin(peer);
             peer.expect("PORT *", "200 OK").expect("RETR a.txt").stall();
         },
         "Source : no reply to RETR within 2 s, nothing copied", ""},
    };
}

// One run per row, so that the rows' time-outs pass side by side.
class SilentCopySide : public ::testing::TestWithParam<SilenceRow> {};

// Each reply of the setup, up to the one that begins a side's transfer, is waited for at most
// the connection time-out; then the copy fails, both connections close and the next line runs.
TEST_P(SilentCopySide, EndsTheCopyNamingTheSideAndTheCommand) {
    const SilenceRow& row = GetParam();
    FtpServer real(FtpServerKind::Pyftpdlib);
    if (!row.fakeIsSource) real.writeFile("a.txt", "payload");
    FakeFtpPeer fake;
    row.silence(fake);
    fake.start();
    const Lines log = CopyBeside(fake, real, row.fakeIsSource, "TIMEOUT=2\r\n");
    EXPECT_TRUE(fake.finish()) << ::testing::PrintToString(fake.mismatches());
    EXPECT_TRUE(Holds(log, row.line)) << ::testing::PrintToString(log);
    EXPECT_TRUE(Holds(log, " PROXYUSER=not copied")) << "no success, and the run went on";
    const auto transcript = fake.transcript();
    EXPECT_TRUE(std::find(transcript.begin(), transcript.end(), "QUIT") == transcript.end())
        << "a silent server gets nothing more";
    ExpectNeverSent(real, row.neverSentToRealServer, row.rule);
}

INSTANTIATE_TEST_SUITE_P(Rows, SilentCopySide, ::testing::ValuesIn(SilenceRows()),
                         [](const auto& info) { return std::string(info.param.rule); });

}  // namespace
