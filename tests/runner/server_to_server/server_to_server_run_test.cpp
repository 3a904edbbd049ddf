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
        {"the source refuses PORT", true, [](FakeFtpPeer& peer) { peer.expect("PORT *", "501 No port for you"); },
         "Source : PORT refused, nothing copied: 501 No port for you", "STOR"},
        {"the destination refuses STOR", false,
         [](FakeFtpPeer& peer) { peer.expectPasv().expect("STOR a.txt", "553 Not allowed"); },
         "Dest : STOR refused: 553 Not allowed", ""},
        {"the source refuses RETR", true,
         [](FakeFtpPeer& peer) { peer.expect("PORT *", "200 OK").expect("RETR a.txt", "550 No such file"); },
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
        {"SourceSilentAfterPort", true,
         [](FakeFtpPeer& peer) {
             CopyLogin(peer);
             peer.expect("PORT *").stall();
         },
         "Source : no reply to PORT within 2 s, nothing copied", "STOR"},
        {"SourceSilentAfterRetr", true,
         [](FakeFtpPeer& peer) {
             CopyLogin(peer);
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
