// The asynchronous client against real servers on 127.0.0.1: login, raw commands, the
// waiting wrappers, and downloads, uploads and listings over active-mode data connections,
// compared by content.
#include "async_support.h"
#include "fixtures/ftp_server.h"
#include "fixtures/temp_folder.h"
#include "../test_support.h"
#include "../loopback.h"

#include <filesystem>

namespace {

using asynctest::CliTrace;
using asynctest::PumpUntil;
using fixtures::FtpServer;
using fixtures::FtpServerKind;
using ftpclient::TFtpClient;
using namespace ftpclient;

// Each test runs once for every server kind that the suite at the end is given. SetUp starts a
// fresh server, attaches the trace to the client before any request can run, and then points the
// client at the server's address and account. A test sets the client's public name fields, starts
// a request directly or through a waiting wrapper, and compares three views of the outcome: the
// client's own results, the events kept in the trace, and the files or commands seen by the
// server.
class AsyncClientServer : public ::testing::TestWithParam<FtpServerKind> {
protected:
    void SetUp() override {
        server_ = std::make_unique<FtpServer>(GetParam());
        trace_.attach(ftp_);
        asynctest::PointAt(ftp_, server_->host(), server_->port(), server_->user(), server_->password());
    }
    // Waits for the posted end of the request the last wait saw finish.
    void AwaitDone(std::size_t count) {
        // The count is the total since the trace was attached, not since the last wait, so a
        // test's second request has to ask for 2.
        ASSERT_TRUE(PumpUntil([&] { return trace_.done.size() >= count; }));
    }

    // Members are destroyed in reverse order, so the client goes away before the server it is
    // connected to.
    std::unique_ptr<FtpServer> server_;
    TFtpClient ftp_;
    CliTrace trace_;
    fixtures::TempFolder local_{"halcrest-async"};
};

TEST_P(AsyncClientServer, LoginEndsWithAPostedRequestDone) {
    ftp_.RequestLogin();
    EXPECT_TRUE(trace_.done.empty()) << "never inside the starting call";
    // The first state change happens within the starting call; the end of the request does not.
    EXPECT_EQ(ftp_.ClientState(), fcsResolving);
    ASSERT_TRUE(ftp_.WaitUntilReady()) << ftp_.ErrorMessage();
    AwaitDone(1);
    EXPECT_EQ(trace_.done[0].request, rqLogin);
    EXPECT_EQ(trace_.done[0].error, 0);
    EXPECT_TRUE(ftp_.IsControlOpen());
    // The sequencer runs once more after PASS and finds nothing pending.
    const std::vector<TFtpCliState> states{fcsResolving,     fcsConnecting,   fcsConnected,     fcsBetweenSteps,
                                           fcsAwaitingReply, fcsBetweenSteps, fcsAwaitingReply, fcsBetweenSteps,
                                           fcsIdle};
    // Both lists become vectors of int, so one comparison checks the number, the order and the
    // value of the states.
    std::vector<int> seen(trace_.states.begin(), trace_.states.end());
    EXPECT_EQ(seen, std::vector<int>(states.begin(), states.end()));
    EXPECT_EQ(trace_.commands(), (std::vector<std::string>{"USER " + server_->user(), "PASS " + server_->password()}));
    // The trace shows the password as it was sent while the server's record masks it, so the two
    // expectations differ.
    EXPECT_EQ(server_->receivedCommands("PASS"), (std::vector<std::string>{"USER " + server_->user(), "PASS ****"}));
}

TEST_P(AsyncClientServer, WaitingWrappersReportTheReply) {
    struct Row {
        const char* rule;
        std::string line;
        bool result;
        int code;
    };
    // BOGUS has to stay the last row, because the checks after the loop read the last response and
    // the last command sent.
    const std::vector<Row> rows{
        {"TYPE I succeeds below 500", "TYPE I", true, 200},
        {"PASV gives a 227 and succeeds", "PASV", true, 227},
        {"an unknown command fails with its number", "BOGUS", false, 500},
    };
    ASSERT_TRUE(ftp_.LoginAndWait());
    for (const auto& row : rows) {
        // QuoteAndWait takes the raw command line from LocalFileName.
        ftp_.LocalFileName = row.line;
        EXPECT_EQ(ftp_.QuoteAndWait(), row.result) << row.rule;
        EXPECT_EQ(ftp_.LastReplyCode(), row.code) << row.rule;
        // A success leaves the request error at 0 whatever the reply was: PASV gives reply code
        // 227 with error 0, while BOGUS gives 500 for both.
        EXPECT_EQ(ftp_.RequestError(), row.result ? 0 : row.code) << row.rule;
        EXPECT_EQ(ftp_.RequestType(), rqQuote) << row.rule;
    }
    EXPECT_EQ(ftp_.LastResponse().substr(0, 3), "500");
    EXPECT_FALSE(ftp_.LoginAndWait()) << "already connected: the exception is swallowed";
    EXPECT_EQ(trace_.commands().back(), "BOGUS") << "and nothing is sent";
}

TEST_P(AsyncClientServer, CwdKeepsTheQuotedDirectoryOfPwd) {
    server_->makeDir("in");
    ASSERT_TRUE(ftp_.LoginAndWait());
    ftp_.HostDirName = "/in";
    EXPECT_TRUE(ftp_.CwdAndWait());
    EXPECT_TRUE(ftp_.RunAndWait(&TCustomFtpCli::IssuePwd));
    // The path comes without the quotes that surround it in the reply.
    EXPECT_EQ(ftp_.DirResult(), "/in");
    ftp_.HostDirName = "/missing";
    EXPECT_FALSE(ftp_.CwdAndWait());
    EXPECT_EQ(ftp_.LastReplyCode(), 550);
    ftp_.HostDirName.clear();
    EXPECT_FALSE(ftp_.CwdAndWait()) << "HostDirName emtpy is raised and swallowed";
}

TEST_P(AsyncClientServer, DirectoryRepliesGiveFolderNamesWithAQuoteWhole) {
    // FTP doubles a quote inside a quoted path, so this folder is reported as "/q""dir". DirResult
    // has to fold the pair into one quote and not stop at the first of them.
    server_->makeDir("q\"dir");
    ASSERT_TRUE(ftp_.LoginAndWait());
    ftp_.HostDirName = "/q\"dir";
    EXPECT_TRUE(ftp_.CwdAndWait());
    EXPECT_TRUE(ftp_.RunAndWait(&TCustomFtpCli::IssuePwd));
    EXPECT_EQ(ftp_.DirResult(), "/q\"dir");
    ftp_.HostFileName = "/q\"dir/n\"ew";
    EXPECT_TRUE(ftp_.RunAndWait(&TCustomFtpCli::IssueMkd)) << ftp_.ErrorMessage();
    EXPECT_EQ(ftp_.DirResult(), "/q\"dir/n\"ew");
    // The fixture's paths are relative to the server's root, so they lack the leading slash the
    // client uses.
    EXPECT_TRUE(server_->exists("q\"dir/n\"ew"));
}

TEST_P(AsyncClientServer, DownloadUploadAndListMoveWholeFiles) {
    const std::string bytes = testsupport::Pattern(300000, 7);
    server_->writeFile("big.bin", bytes);
    server_->writeFile("empty.bin", "");
    ASSERT_TRUE(ftp_.LoginAndWait());
    // Binary type has to be set before the transfers: a text transfer may change line ends, and
    // then neither the hash nor the count of 300000 would hold.
    ASSERT_TRUE(ftp_.RunAndWait(&TCustomFtpCli::IssueTypeBinary));

    ftp_.HostFileName = "big.bin";
    ftp_.LocalFileName = (local_.path() / "big.bin").string();
    ASSERT_TRUE(ftp_.RunAndWait(&TCustomFtpCli::RequestGet)) << ftp_.ErrorMessage();
    EXPECT_EQ(testsupport::ContentHash(testsupport::ReadFile(ftp_.LocalFileName)), testsupport::ContentHash(bytes));
    EXPECT_EQ(ftp_.ByteCount(), 300000);

    // No byte ever arrives for this file, yet the local file still has to be created.
    ftp_.HostFileName = "empty.bin";
    ftp_.LocalFileName = (local_.path() / "empty.bin").string();
    ASSERT_TRUE(ftp_.RunAndWait(&TCustomFtpCli::RequestGet)) << ftp_.ErrorMessage();
    EXPECT_TRUE(std::filesystem::exists(ftp_.LocalFileName));
    EXPECT_EQ(std::filesystem::file_size(ftp_.LocalFileName), 0u);
    // The summary may stand alone or go on with a parenthesis. In the second form only the start
    // of the last displayed line is compared, because what follows varies.
    EXPECT_TRUE(trace_.displayed("! 0 bytes received/sent in 0 seconds") ||
                trace_.display.back().rfind("! 0 bytes received/sent in 0 seconds (", 0) == 0);

    ftp_.HostFileName = "up.bin";
    // The file downloaded first is the source here, so this step depends on that download.
    ftp_.LocalFileName = (local_.path() / "big.bin").string();
    ASSERT_TRUE(ftp_.RunAndWait(&TCustomFtpCli::RequestPut)) << ftp_.ErrorMessage();
    EXPECT_EQ(ftp_.RequestType(), rqPut);
    EXPECT_EQ(testsupport::ContentHash(server_->readFile("up.bin")), testsupport::ContentHash(bytes));

    ftp_.HostFileName.clear();
    ftp_.LocalFileName.clear();
    ftp_.DisplayFileFlag = true;
    ASSERT_TRUE(ftp_.RunAndWait(&TCustomFtpCli::RequestNameList)) << ftp_.ErrorMessage();
    std::vector<std::string> names = trace_.fileLines;
    // The order of a listing is up to the server, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"big.bin", "empty.bin", "up.bin"}));
}

TEST_P(AsyncClientServer, SessionRequestsLogInWorkAndLeave) {
    server_->makeDir("d");
    server_->writeFile("d/f.txt", "twelve bytes");
    // No login comes first: the session request opens the connection, works in this folder and
    // quits. HostDirName keeps its value, so the second session finds f.txt in the same folder.
    ftp_.HostDirName = "/d";
    ftp_.HostFileName = "new";
    ASSERT_TRUE(ftp_.RunAndWait(&TCustomFtpCli::RequestSessionMkd)) << ftp_.ErrorMessage();
    EXPECT_TRUE(server_->exists("d/new"));
    EXPECT_EQ(ftp_.LastResponse().substr(0, 4), "257 ") << "the MKD reply, not the QUIT reply";
    EXPECT_FALSE(ftp_.IsControlOpen());
    ftp_.HostFileName = "f.txt";

    ftp_.LocalFileName = (local_.path() / "f.txt").string();
    ASSERT_TRUE(ftp_.RunAndWait(&TCustomFtpCli::RequestSessionGet)) << ftp_.ErrorMessage();
    EXPECT_EQ(testsupport::ReadFile(ftp_.LocalFileName), "twelve bytes");
    // Each session request posts one end, however many commands it sent, so the second request is
    // entry 1.
    AwaitDone(2);
    EXPECT_EQ(trace_.done[1].request, rqSessionGet);
    EXPECT_EQ(trace_.commands().back(), "QUIT");
}

TEST_P(AsyncClientServer, ResumedDownloadAsksForTheRest) {
    const std::string bytes = testsupport::Pattern(50000, 3);
    server_->writeFile("r.bin", bytes);
    const std::string local = (local_.path() / "r.bin").string();
    // The local file holds the first 20000 of 50000 bytes. The resume offset comes from that size,
    // and the 30000 bytes received have to land behind it for the hashes to match.
    testsupport::WriteFile(local, bytes.substr(0, 20000));
    ASSERT_TRUE(ftp_.LoginAndWait());
    ASSERT_TRUE(ftp_.RunAndWait(&TCustomFtpCli::IssueTypeBinary));
    ftp_.HostFileName = "r.bin";
    ftp_.LocalFileName = local;
    ASSERT_TRUE(ftp_.RunAndWait(&TCustomFtpCli::RequestResumeGet)) << ftp_.ErrorMessage();
    EXPECT_TRUE(trace_.displayed("> REST 20000"));
    EXPECT_EQ(testsupport::ContentHash(testsupport::ReadFile(local)), testsupport::ContentHash(bytes));
}

INSTANTIATE_TEST_SUITE_P(Servers, AsyncClientServer, ::testing::ValuesIn(fixtures::AllFtpServerKinds()),
                         fixtures::FtpServerTestName);

}  // namespace
