// The asynchronous client against the scripted fake peer, for replies real servers do not
// give on demand: multi-line and overlong replies, refusals mid-sequence, stalls, closes and
// a data connection from a foreign address.
#include "async_support.h"
#include "fixtures/fake_ftp_peer.h"
#include "fixtures/silent_resolver.h"
#include "fixtures/socket_io.h"
#include "fixtures/temp_folder.h"
#include "../test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using asynctest::CliTrace;
using asynctest::PumpUntil;
using fixtures::FakeFtpPeer;
using namespace ftpclient;
using Lines = std::vector<std::string>;

// The name and password are the ones the scripted peers expect in "USER anna" and "PASS secret";
// changing them here means changing the scripts too.
void Aim(TFtpClient& ftp, const FakeFtpPeer& peer) {
    asynctest::PointAt(ftp, peer.host(), peer.port(), "anna", "secret");
}

// A client aimed at the peer, with its events recorded.
struct PeerClient {
    // The handlers installed by attach() keep the address of `trace`, so the object has to stay
    // where it was built.
    explicit PeerClient(const FakeFtpPeer& peer) {
        trace.attach(ftp);
        Aim(ftp, peer);
    }
    TFtpClient ftp;
    CliTrace trace;
};

// Gives the first mismatch only, or an empty text when there is none, for use in failure messages.
std::string Mismatch(const FakeFtpPeer& peer) {
    return peer.mismatches().empty() ? "" : peer.mismatches()[0];
}

// One login: what the peer answers to USER and PASS, what LoginAndWait returns, and each reply
// line the client reports, the greeting included.
struct LoginRow {
    const char* rule;
    std::string userReply;
    std::string passReply;  // "" = PASS is not expected
    bool result;
    Lines responses;
};

TEST(AsyncClientPeer, LoginFollowsTheReplies) {
    const std::vector<LoginRow> rows{
        {"a multi-line 230 completes on its last line", "331 Pw", "230-Welcome\r\n230-more\r\n230 Done", true,
         {"220 Hi", "331 Pw", "230-Welcome", "230-more", "230 Done"}},
        {"a 230 to USER ends the login without PASS", "230 In", "", true, {"220 Hi", "230 In"}},
        {"a 530 to PASS fails the login", "331 Pw", "530 No", false, {"220 Hi", "331 Pw", "530 No"}},
    };
    for (const auto& row : rows) {
        FakeFtpPeer peer;
        peer.reply("220 Hi").expect("USER anna", row.userReply);
        // PASS is scripted only where the row has a reply for it. In the row with "230 In" the
        // login has to be complete after USER.
        if (!row.passReply.empty()) peer.expect("PASS secret", row.passReply);
        peer.start();
        PeerClient client(peer);
        TFtpClient& ftp = client.ftp;
        CliTrace& trace = client.trace;
        EXPECT_EQ(ftp.LoginAndWait(), row.result) << row.rule;
        // Every line of a multi-line reply is reported by itself, so the first row yields three
        // entries for its 230, although only "230 Done", without the hyphen, completes the login.
        EXPECT_EQ(trace.responses, row.responses) << row.rule;
        for (const auto& line : row.responses) EXPECT_TRUE(trace.displayed("< " + line)) << row.rule;
        // LoginAndWait may return before OnRequestDone has been delivered, so the pump runs until
        // the event is there.
        ASSERT_TRUE(PumpUntil([&] { return trace.done.size() == 1; })) << row.rule;
        EXPECT_EQ(trace.done[0].request, rqLogin) << row.rule;
        EXPECT_EQ(trace.done[0].error, row.result ? 0 : 530) << row.rule;
        EXPECT_TRUE(peer.finish()) << row.rule << ": " << Mismatch(peer);
    }
}

// A session is one request made of several steps. When the login step is refused, the remaining
// steps are dropped and a single done event carries the number of the session, not that of the
// login.
TEST(AsyncClientPeer, RefusedPassEndsASessionWithoutQuit) {
    FakeFtpPeer peer;
    peer.reply("220 Hi").expect("USER anna", "331 Pw").expect("PASS secret", "530 Login incorrect.").stall();
    peer.start();
    PeerClient client(peer);
    TFtpClient& ftp = client.ftp;
    CliTrace& trace = client.trace;
    ftp.HostFileName = "f";
    // The folder does not exist, so this path could not be written even if the sequence went on to
    // the transfer.
    ftp.LocalFileName = "/nonexistent/never-written";
    EXPECT_FALSE(ftp.RunAndWait(&TCustomFtpCli::RequestSessionGet));
    EXPECT_EQ(ftp.RequestError(), 530);
    EXPECT_EQ(ftp.ErrorMessage(), "530 Login incorrect.");
    EXPECT_TRUE(ftp.IsControlOpen()) << "QUIT is not sent; the connection stays open";
    ASSERT_TRUE(PumpUntil([&] { return trace.done.size() == 1; }));
    EXPECT_EQ(trace.done[0].request, rqSessionGet);
    EXPECT_EQ(trace.done[0].error, 530);
    EXPECT_EQ(trace.commands(), (Lines{"USER anna", "PASS secret"}));
}

// An empty `reply` means that the peer closes the control connection instead of answering.
struct RawRow {
    const char* rule;
    std::string command;
    std::string reply;  // sent after the command
    bool result;
    int requestError;
    std::string errorMessage;
    bool controlOpen;
};

// Each row logs in, then sends one raw line with QuoteAndWait.
TEST(AsyncClientPeer, RawCommandsEndAtTheirFirstFinalReply) {
    // The limit counts the line end: 4 + 4090 = 4094 characters and CR LF make 4096 bytes, which
    // still fit. One more character makes 4097, and the client gives up. Its message quotes 64
    // characters, "200 " and 60 of the x's.
    const std::string long4094 = "200 " + std::string(4090, 'x');
    const std::string long4095 = "200 " + std::string(4091, 'x');
    const std::vector<RawRow> rows{
        {"a RETR completes at its 150", "RETR f", "150 Opening", true, 0, "", true},
        {"a reply line of 4094 characters is taken", "NOOP", long4094, true, 0, "", true},
        {"a reply line of 4095 characters closes the connection", "NOOP", long4095, false, 421,
         "Reply line longer than 4096 bytes, connection closed: 200 " + std::string(60, 'x') + "...", false},
        {"a close while the reply is owed fails the request", "NOOP", "", false, 421,
         "421 Connection closed by the server", false},
        {"a reply of 500 fails with its number", "SITE X", "500 Unknown", false, 500, "500 Unknown", true},
    };
    for (const auto& row : rows) {
        FakeFtpPeer peer;
        peer.reply("220 Hi").expect("USER anna", "230 In");
        if (row.reply.empty()) {
            peer.expect(row.command).closeControl();
        } else {
            peer.expect(row.command, row.reply);
            peer.stall();
        }
        peer.start();
        PeerClient client(peer);
        TFtpClient& ftp = client.ftp;
        CliTrace& trace = client.trace;
        ASSERT_TRUE(ftp.LoginAndWait()) << row.rule;
        // QuoteAndWait sends the text in LocalFileName as the command; no file is involved.
        ftp.LocalFileName = row.command;
        EXPECT_EQ(ftp.QuoteAndWait(), row.result) << row.rule;
        EXPECT_EQ(ftp.RequestError(), row.requestError) << row.rule;
        EXPECT_EQ(ftp.ErrorMessage(), row.errorMessage) << row.rule;
        EXPECT_EQ(ftp.IsControlOpen(), row.controlOpen) << row.rule;
        // Only the row with the longest accepted reply has this size, so the check that the line
        // arrives uncut runs for that row alone.
        if (row.reply.size() == long4094.size()) {
            EXPECT_EQ(ftp.LastResponse(), long4094) << row.rule;
        }
        // The login has already produced done[0]; the raw command's event is done[1].
        ASSERT_TRUE(PumpUntil([&] { return trace.done.size() == 2; })) << row.rule;
        EXPECT_EQ(trace.done[1].request, rqQuote) << row.rule;
        EXPECT_EQ(trace.done[1].error, row.requestError) << row.rule;
    }
}

// The receive buffer bounds the line: the client closes the connection once it is full, and
// says so with the line's first 64 characters, never cutting one.
TEST(AsyncClientPeer, AnEndlessReplyLineClosesTheConnectionWithALineSayingSo) {
    std::string letters;
    // Each letter is one character but two bytes. "220-" and 60 letters are 64 characters in 124
    // bytes, so a cut counted in bytes would give a shorter text than the one expected here.
    for (int i = 0; i < 60; ++i) letters += "\xC3\xA9";
    const std::string failure = "Reply line longer than 4096 bytes, connection closed: 220-" + letters + "...";
    FakeFtpPeer peer;
    peer.setStepLimit(std::chrono::seconds(10));
    // No line end ever follows, so only the full buffer can end the wait for the greeting.
    peer.sendRaw("220-").sendEndless("\xC3\xA9");
    peer.start();
    PeerClient client(peer);
    TFtpClient& ftp = client.ftp;
    EXPECT_FALSE(ftp.LoginAndWait());
    EXPECT_EQ(ftp.RequestError(), 421);
    EXPECT_EQ(ftp.ErrorMessage(), failure);
    // Messages the client makes up itself are displayed after "! ", while lines from the server
    // come after "< ".
    EXPECT_TRUE(client.trace.displayed("! " + failure));
    EXPECT_FALSE(ftp.IsControlOpen());
    EXPECT_TRUE(peer.finish()) << Mismatch(peer);
}

TEST(AsyncClientPeer, LaterRepliesAreOnlyDisplayed) {
    FakeFtpPeer peer;
    peer.reply("220 Hi").expect("USER anna", "230 In").expect("RETR f", "150 Opening").reply("226 Done").stall();
    peer.start();
    PeerClient client(peer);
    TFtpClient& ftp = client.ftp;
    CliTrace& trace = client.trace;
    ASSERT_TRUE(ftp.LoginAndWait());
    ftp.LocalFileName = "RETR f";
    ASSERT_TRUE(ftp.QuoteAndWait());
    // The 226 arrives with no request running. Waiting until it is displayed makes sure it has
    // been handled before the checks below, which would otherwise pass too early. The last reply
    // code has to stay at 150.
    ASSERT_TRUE(PumpUntil([&] { return trace.displayed("< 226 Done"); }));
    EXPECT_EQ(ftp.LastReplyCode(), 150);
    ASSERT_TRUE(PumpUntil([&] { return trace.done.size() == 2; }));
    EXPECT_EQ(trace.done.size(), 2u) << "the late reply ends no request";
}

// One exchange with a 1yz reply in it, either during the login or in answer to "TYPE I".
struct PreliminaryRow {
    const char* rule;
    std::function<void(FakeFtpPeer&)> login;  // the greeting and the login's replies
    std::string quoteReply;                   // to "TYPE I"
    bool quoteResult;
    std::string quoteResponse;                // LastResponse after it
    Lines responses;                          // every line the client took, up to the NOOP's reply
};

// The short login for rows that test the raw command: a 230 to USER means that no PASS follows.
void LoggedIn(FakeFtpPeer& peer) { peer.reply("220 Hi").expect("USER anna", "230 In"); }

// A 1yz reply to a setup command only says that another follows; a raw RETR or STOR keeps
// ending at its 150 (above).
TEST(AsyncClientPeer, APreliminaryReplyIsNotTheFinalOne) {
    const std::vector<PreliminaryRow> rows{
        {"a 120 greeting waits for the 220",
         [](FakeFtpPeer& peer) {
             // The pause lets the 120 arrive on its own, so the client has to keep waiting with
             // nothing more to read. In the next row the 150 and the 331 are sent together, which
             // covers two replies arriving at once.
             peer.reply("120 Service ready in 1 minutes").pause(std::chrono::milliseconds(200)).reply("220 Hi");
             peer.expect("USER anna", "230 In");
         },
         "200 Type set", true, "200 Type set",
         {"120 Service ready in 1 minutes", "220 Hi", "230 In", "200 Type set", "200 NOOP ok"}},
        {"a 150 to USER waits for the 331",
         [](FakeFtpPeer& peer) {
             peer.reply("220 Hi").expect("USER anna", "150 Checking\r\n331 Pw").expect("PASS secret", "230 In");
         },
         "200 Type set", true, "200 Type set",
         {"220 Hi", "150 Checking", "331 Pw", "230 In", "200 Type set", "200 NOOP ok"}},
        {"the reply after a 150 to a raw command is its own", LoggedIn, "150 Converting\r\n200 Type set", true,
         "200 Type set", {"220 Hi", "230 In", "150 Converting", "200 Type set", "200 NOOP ok"}},
        {"a refusal after a 150 fails the raw command", LoggedIn, "150 Converting\r\n504 No", false, "504 No",
         {"220 Hi", "230 In", "150 Converting", "504 No", "200 NOOP ok"}},
    };
    for (const auto& row : rows) {
        FakeFtpPeer peer;
        row.login(peer);
        // The NOOP shows whether the replies are still in step. If the client took "150
        // Converting" as final, the "200 Type set" left over would be taken for the NOOP's reply,
        // and LastResponse would differ from "200 NOOP ok".
        peer.expect("TYPE I", row.quoteReply).expect("NOOP", "200 NOOP ok").stall();
        peer.start();
        PeerClient client(peer);
        TFtpClient& ftp = client.ftp;
        ASSERT_TRUE(ftp.LoginAndWait()) << row.rule;
        ftp.LocalFileName = "TYPE I";
        EXPECT_EQ(ftp.QuoteAndWait(), row.quoteResult) << row.rule;
        EXPECT_EQ(ftp.LastResponse(), row.quoteResponse) << row.rule;
        ftp.LocalFileName = "NOOP";
        EXPECT_TRUE(ftp.QuoteAndWait()) << row.rule;
        EXPECT_EQ(ftp.LastResponse(), "200 NOOP ok") << row.rule << ": the next command gets its own reply";
        EXPECT_EQ(client.trace.responses, row.responses) << row.rule;
    }
}

// A `timeout` of 0 means no time limit, so in that row only the owner can end the wait.
struct SilentNoopRow {
    const char* rule;
    int timeout;
    bool calledOff;  // the owner calls off the wait once NOOP went out
    const char* error;
};

TEST(AsyncClientPeer, ServerThatNeverAnswersTimesOut) {
    const std::vector<SilentNoopRow> rows{
        {"the time limit passes", 1000, false, "426 Timeout"},
        {"the owner calls the wait off, with no time limit", 0, true, "426 Canceled"},
    };
    for (const auto& row : rows) {
        FakeFtpPeer peer;
        peer.reply("220 Hi").expect("USER anna", "230 In").expect("NOOP").stall();
        peer.start();
        TFtpClient ftp;
        Aim(ftp, peer);
        ASSERT_TRUE(ftp.LoginAndWait());
        // Set after the login, so that the row's limit applies to the NOOP alone.
        ftp.Timeout = row.timeout;
        if (row.calledOff) {
            // Asked again and again during the wait. It turns true only once the peer has received
            // the NOOP, so the wait is called off while a reply is owed and not before the command
            // went out.
            ftp.WaitCancelled = [&] {
                const auto commands = peer.transcript();
                return !commands.empty() && commands.back() == "NOOP";
            };
        }
        ftp.LocalFileName = "NOOP";
        EXPECT_FALSE(ftp.QuoteAndWait()) << row.rule;
        EXPECT_EQ(ftp.ErrorMessage(), row.error) << row.rule;
        // Both rows end with code 426 and a closed connection; TimedOut() is what tells a passed
        // limit from a wait called off.
        EXPECT_EQ(ftp.TimedOut(), !row.calledOff) << row.rule;
        EXPECT_EQ(ftp.AwaitedCommand(), "NOOP") << row.rule;
        EXPECT_EQ(ftp.LastReplyCode(), 426) << row.rule;
        EXPECT_FALSE(ftp.IsControlOpen()) << row.rule;
        EXPECT_EQ(ftp.ClientState(), fcsIdle) << row.rule;
    }
}

TEST(AsyncClientPeer, StepsThatCannotStartEndTheSequence) {
    FakeFtpPeer peer;
    peer.reply("220 Hi").stall();
    peer.start();
    PeerClient client(peer);
    TFtpClient& ftp = client.ftp;
    CliTrace& trace = client.trace;
    // Cleared after the client was aimed, so the connection and the greeting succeed and the USER
    // step is the first that cannot start. That has to end the whole login with error 500 and no
    // command sent.
    ftp.UserName.clear();
    ftp.Timeout = 0;  // a hang would show as a test time-out, not as a quiet pass
    EXPECT_FALSE(ftp.LoginAndWait());
    EXPECT_EQ(ftp.ErrorMessage(), "UserName emtpy");
    ASSERT_TRUE(PumpUntil([&] { return trace.done.size() == 1; }));
    EXPECT_EQ(trace.done[0].error, 500);
    EXPECT_TRUE(trace.commands().empty());
}

TEST(AsyncClientPeer, RestWithoutLocalFileSendsNothing) {
    FakeFtpPeer peer;
    peer.reply("220 Hi").expect("USER anna", "230 In").stall();
    peer.start();
    PeerClient client(peer);
    TFtpClient& ftp = client.ftp;
    CliTrace& trace = client.trace;
    ASSERT_TRUE(ftp.LoginAndWait());
    ftp.LocalFileName = "/nonexistent/file";
    // Without a local file there is no size to restart from. The request still succeeds and
    // reports its done event as rqRest with error 0, so a sequence can go on to its next step.
    EXPECT_TRUE(ftp.RunAndWait(&TCustomFtpCli::IssueRest));
    ASSERT_TRUE(PumpUntil([&] { return trace.done.size() == 2; }));
    EXPECT_EQ(trace.done[1].request, rqRest);
    EXPECT_EQ(trace.done[1].error, 0);
    EXPECT_EQ(trace.commands(), (Lines{"USER anna"}));
}

TEST(AsyncClientPeer, FailedConnectsReportTheSocketError) {
    // A port on which nothing listens, so the connection is refused at once.
    const std::uint16_t closedPort = fixtures::FreeLoopbackPort();
    TFtpClient ftp;
    CliTrace trace;
    trace.attach(ftp);
    asynctest::PointAt(ftp, "127.0.0.1", closedPort, "anna", "secret");
    // The wait's result reflects RequestError only. A failure of the socket shows in ErrorMessage,
    // OpenStage and OpenError and in the done event, so a caller has to look there as well.
    EXPECT_TRUE(ftp.LoginAndWait()) << "a socket error leaves RequestError at 0";
    EXPECT_EQ(ftp.ErrorMessage(), "500 Connection refused (Winsock error #10061)");
    EXPECT_EQ(ftp.LastReplyCode(), 500);
    ASSERT_TRUE(PumpUntil([&] { return trace.done.size() == 1; }));
    EXPECT_EQ(trace.done[0].error, 10061);
    EXPECT_FALSE(ftp.IsControlOpen());
    EXPECT_EQ(ftp.OpenStage(), TFtpOpenStage::Connect);
    EXPECT_EQ(ftp.OpenError(), 10061);
}

// A name no resolver could find fails its lookup; one whose resolver never answers ends at the
// time-out. Either way the open says it stopped at the lookup.
TEST(AsyncClientPeer, AnOpenThatStopsAtTheLookupSaysSo) {
    TFtpClient ftp;
    // A label in a host name may have at most 63 characters. With 70 the lookup fails on any
    // machine, whatever its network.
    asynctest::PointAt(ftp, std::string(70, 'x') + ".invalid", 21, "anna", "secret");
    EXPECT_TRUE(ftp.LoginAndWait()) << "a socket error leaves RequestError at 0";
    EXPECT_EQ(ftp.OpenStage(), TFtpOpenStage::Lookup);
    EXPECT_EQ(ftp.OpenError(), WSAHOST_NOT_FOUND);
    EXPECT_FALSE(ftp.IsControlOpen());

    fixtures::SilentResolver silent;
    // The same client is used again: OpenError has to be back at 0 after this attempt, not left at
    // the first one's value.
    ftp.HostName = "never.answers.test";
    ftp.Timeout = 300;
    EXPECT_FALSE(ftp.LoginAndWait());
    EXPECT_TRUE(ftp.TimedOut());
    // No command had been sent when the time ran out, so there is none to name.
    EXPECT_EQ(ftp.AwaitedCommand(), "");
    EXPECT_EQ(ftp.OpenStage(), TFtpOpenStage::Lookup);
    EXPECT_EQ(ftp.OpenError(), 0);
}

TEST(AsyncClientPeer, GreetingOtherThan220EndsTheOpen) {
    FakeFtpPeer peer;
    peer.reply("421 Busy").stall();
    peer.start();
    TFtpClient ftp;
    Aim(ftp, peer);
    // Here the server did answer, so the failure is a reply and not a socket error: the wait
    // returns false, RequestError holds 421 and OpenError stays at 0.
    EXPECT_FALSE(ftp.LoginAndWait());
    EXPECT_EQ(ftp.RequestError(), 421);
    EXPECT_EQ(ftp.ErrorMessage(), "421 Busy");
    EXPECT_FALSE(ftp.IsControlOpen());
    EXPECT_EQ(ftp.OpenStage(), TFtpOpenStage::Greeting);
    EXPECT_EQ(ftp.OpenError(), 0);
}

// Reads the six numbers of a PORT command; the last two are the high and the low byte of the port.
// "PORT 127,0,0,1,200,10" gives 200 * 256 + 10 = 51210. stoi stops at the next comma, and at()
// throws if there are fewer than six numbers.
std::uint16_t PortOfPortCommand(const std::string& line) {
    std::vector<int> numbers;
    std::size_t at = line.find(' ');
    while (at != std::string::npos) {
        numbers.push_back(std::stoi(line.substr(at + 1)));
        at = line.find(',', at + 1);
    }
    return static_cast<std::uint16_t>(numbers.at(4) * 256 + numbers.at(5));
}

// Port stealing: a connection to the data port from any address but the server's is closed.
TEST(AsyncClientPeer, DataFromAForeignAddressIsRefused) {
    fixtures::TempFolder local("halcrest-async");
    FakeFtpPeer peer;
    peer.reply("220 Hi")
        .expect("USER anna", "230 In")
        .expect("PORT 127,0,0,1,*", "200 Port ok")
        .expect("RETR f", "150 Opening")
        .sendData("good bytes")
        .reply("226 Done");
    peer.start();
    PeerClient client(peer);
    TFtpClient& ftp = client.ftp;
    CliTrace& trace = client.trace;
    ASSERT_TRUE(ftp.LoginAndWait());
    // Declared outside the handler so that the foreign connection stays open during the whole
    // transfer.
    fixtures::Fd intruder;
    // This replaces the recorder's own handler, so it has to add the line to the trace itself; the
    // check for the "! " line below depends on that.
    ftp.OnDisplay = [&](TCustomFtpCli&, std::string& text) {
        trace.display.push_back(text);
        // The PORT line reveals the data port. While this handler runs the client cannot go on to
        // RETR, so the foreign connection gets in ahead of the server's.
        if (text.rfind("> PORT ", 0) != 0) return;
        intruder.reset(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.2", &from.sin_addr);
        ASSERT_EQ(bind(intruder.get(), reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(PortOfPortCommand(text.substr(2)));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        ASSERT_EQ(connect(intruder.get(), reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        ASSERT_TRUE(fixtures::SendAll(intruder.get(), "evil bytes"));
    };
    ftp.HostFileName = "f";
    ftp.LocalFileName = (local.path() / "f").string();
    ASSERT_TRUE(ftp.RunAndWait(&TCustomFtpCli::RequestGet)) << ftp.ErrorMessage();
    // The refused connection must neither add its bytes to the file nor use up the one the
    // transfer is waiting for.
    EXPECT_EQ(testsupport::ReadFile(ftp.LocalFileName), "good bytes");
    EXPECT_TRUE(trace.displayed("! Data connection from a foreign address refused"));
    EXPECT_TRUE(peer.finish()) << Mismatch(peer);
}

TEST(AsyncClientPeer, UploadCancelledBeforeStorSendsNothing) {
    fixtures::TempFolder local("halcrest-async");
    local.write("up.txt", "data");
    FakeFtpPeer peer;
    peer.reply("220 Hi").expect("USER anna", "230 In").expect("PORT 127,0,0,1,*", "200 Port ok").stall();
    peer.start();
    PeerClient client(peer);
    TFtpClient& ftp = client.ftp;
    CliTrace& trace = client.trace;
    ASSERT_TRUE(ftp.LoginAndWait());
    // The handler is asked after the PORT has been accepted and before the STOR goes out, so
    // cancelling leaves no file begun on the server.
    ftp.OnReadyToTransmit = [](TCustomFtpCli&, bool& cancel) { cancel = true; };
    ftp.HostFileName = "up.txt";
    // The file exists, so the upload can fail only through the handler.
    ftp.LocalFileName = local.file("up.txt").string();
    EXPECT_FALSE(ftp.RunAndWait(&TCustomFtpCli::RequestPut));
    EXPECT_EQ(ftp.RequestError(), 426);
    EXPECT_EQ(ftp.ErrorMessage(), "426 Transmit cancelled by application");
    EXPECT_TRUE(trace.displayed("! 426 Transmit cancelled by application"));
    EXPECT_EQ(trace.commands().back().substr(0, 5), "PORT ") << "STOR is never sent";
}

TEST(AsyncClientPeer, UsageErrorsRaiseFromTheStartingCall) {
    struct Row {
        const char* rule;
        // A pointer to a member function lets a single loop start single steps and whole sequences
        // alike.
        void (TCustomFtpCli::*request)();
        std::string message;
    };
    const std::vector<Row> rows{
        {"a step needs a connection", &TCustomFtpCli::IssueCwd, "FTP component not connected"},
        {"a receive needs a connection", &TCustomFtpCli::IssueRetr, ": not connected"},
        {"a send needs a connection", &TCustomFtpCli::IssueStor, "STOR/APPE: not connected"},
        {"a sequence raises what its first step raises", &TCustomFtpCli::RequestGet, "FTP component not connected"},
    };
    for (const auto& row : rows) {
        TFtpClient ftp;
        // Both names are filled in, so that the lack of a connection is what each request
        // complains about.
        ftp.HostDirName = "/x";
        ftp.LocalFileName = "x";
        try {
            (ftp.*row.request)();
            // Reached only when the call returns normally. The error has to come out of the
            // starting call itself, not later as a done event.
            ADD_FAILURE() << row.rule << ": no exception";
        } catch (const FtpException& error) {
            EXPECT_EQ(std::string(error.what()), row.message) << row.rule;
        }
        // After the exception the client has to be idle again, or it could not take another
        // request.
        EXPECT_EQ(ftp.ClientState(), fcsIdle) << row.rule;
    }
}

TEST(AsyncClientPeer, CommandWithALineBreakIsRefused) {
    FakeFtpPeer peer;
    peer.reply("220 Hi").expect("USER anna", "230 In").expect("NOOP", "200 Ok");
    peer.start();
    TFtpClient ftp;
    Aim(ftp, peer);
    ASSERT_TRUE(ftp.LoginAndWait());
    // Sent as it stands, the text would reach the server as two commands, NOOP and "DELE x". It
    // has to be refused before any byte goes out.
    ftp.LocalFileName = "NOOP\r\nDELE x";
    EXPECT_THROW(ftp.IssueQuote(), FtpException);
    EXPECT_EQ(ftp.ClientState(), fcsIdle);
    ftp.LocalFileName = "NOOP";
    EXPECT_TRUE(ftp.QuoteAndWait()) << "the client stays usable";
    EXPECT_TRUE(peer.finish()) << Mismatch(peer);
    // The peer's own record shows that the refused text left nothing on the connection: after USER
    // it saw only the second, plain NOOP.
    EXPECT_EQ(peer.transcript(), (Lines{"USER anna", "NOOP"}));
}

}  // namespace
