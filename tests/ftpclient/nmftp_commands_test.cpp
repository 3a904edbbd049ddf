// The FTP client's single-line commands and their failure rule, against the fake peer.
#include "fixtures/fake_ftp_peer.h"
#include "ftp_support.h"

#include <gtest/gtest.h>

using fixtures::FakeFtpPeer;
using ftpclient::FTPException;
using ftpclient::TCmdType;
using ftpclient::TNMFTP;
using namespace ftpclient;
using testsupport::FtpEvents;
using Lines = std::vector<std::string>;

namespace {

using CommandTest = testsupport::FakePeerSession;

TEST_F(CommandTest, TheCommandKindComesFromTheFirstWord) {
    // ctOtherCommand is the fallback kind, so a row with it states that the line is not recognised
    // as one of the named commands.
    struct Row {
        std::string line;
        TCmdType type;
    };
    // The rows show that the first word is compared exactly: lower-case cwd falls through to
    // ctOtherCommand. The argument matters for one command only: CWD counts with or without one,
    // while PWD counts only when it stands alone, so "PWD x" is ctOtherCommand.
    std::vector<Row> rows = {
        {"CWD /pub", ctCwd},     {"CWD", ctCwd},         {"DELE a.txt", ctDele}, {"MKD new", ctMkd},
        {"RMD old", ctRmd},      {"PWD", ctPwd},         {"PWD x", ctOtherCommand},
        {"cwd /pub", ctOtherCommand}, {"SITE CHMOD 644 a", ctOtherCommand}, {"NOOP", ctOtherCommand},
    };
    Start([&](FakeFtpPeer& peer) {
        for (const auto& row : rows) peer.expect(row.line, "250 Fine");
    });
    std::vector<TCmdType> seen;
    // Each command gets a 250, so OnSuccess fires once for each and seen lines up with rows by
    // index.
    ftp_.OnSuccess = [&](TCmdType type) { seen.push_back(type); };
    for (const auto& row : rows) ftp_.ExecuteCommand(row.line);
    Finish();
    // An ASSERT, because the loop below indexes seen by the size of rows and would run past its
    // end if a success were missing.
    ASSERT_EQ(seen.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(seen[i], rows[i].type) << rows[i].line;
}

TEST_F(CommandTest, AFailureReplyRaisesTheReplyLine) {
    Start([](FakeFtpPeer& peer) { peer.expect("DELE gone", "550 No such file"); });
    // EXPECT_THROW would check only the type. The catch block gives access to the message, and
    // FAIL() reports a call that returns normally.
    try {
        ftp_.DeleteRemote("gone");
        FAIL();
    } catch (const FTPException& e) {
        // The message is the server's line as received, with its line end still attached.
        EXPECT_STREQ(e.what(), "550 No such file\r\n");
    }
    EXPECT_EQ(ftp_.ReplyCode, 550);
    Finish();
}

TEST_F(CommandTest, Unsupported501FiresBothHandlersInOrder) {
    // A 501 counts as unsupported as well as failed, so one reply reaches two handlers.
    Start([](FakeFtpPeer& peer) { peer.expect("SITE ODD", "501 What?"); });
    Lines order;
    ftp_.OnUnSupportedFunction = [&](TCmdType type) { order.push_back("unsupported:" + std::to_string(type)); };
    // The handler leaves its bool untouched, so the failure is not accepted and ExecuteCommand
    // still raises.
    ftp_.OnFailure = [&](bool&, TCmdType type) { order.push_back("failure:" + std::to_string(type)); };
    EXPECT_THROW(ftp_.ExecuteCommand("SITE ODD"), FTPException);
    // to_string prints the enum's integer value, so this also pins ctOtherCommand to 14. Inserting
    // a value ahead of it in TCmdType breaks the test.
    EXPECT_EQ(order, (Lines{"unsupported:14", "failure:14"}));
    Finish();
}

TEST_F(CommandTest, AFailureHandlerMayAcceptTheReply) {
    Start([](FakeFtpPeer& peer) { peer.expect("MKD exists", "550 Exists"); });
    int successes = 0;
    ftp_.OnSuccess = [&](TCmdType) { ++successes; };
    // The bool is passed by reference and decides the outcome: set to true, it suppresses the
    // exception, but OnSuccess stays silent.
    ftp_.OnFailure = [](bool& handled, TCmdType type) {
        EXPECT_EQ(type, ctMkd);
        handled = true;
    };
    EXPECT_NO_THROW(ftp_.MakeRemoteDir("exists"));
    EXPECT_EQ(successes, 0) << "an accepted failure is no success";
    Finish();
}

TEST_F(CommandTest, RenameSendsRnfrThenRnto) {
    Start([](FakeFtpPeer& peer) {
        peer.expect("RNFR a.txt", "350 Ready for RNTO").expect("RNTO b.txt", "250 Renamed");
        // Both replies of the second rename are failures, so the test can accept the first and let
        // the second raise.
        peer.expect("RNFR x", "550 No x").expect("RNTO y", "503 Bad sequence");
    });
    std::vector<TCmdType> successes;
    ftp_.OnSuccess = [&](TCmdType type) { successes.push_back(type); };
    ftp_.RenameRemote("a.txt", "b.txt");
    // Two commands go out, but the rename reports a single success, after the RNTO.
    EXPECT_EQ(successes, std::vector<TCmdType>{ctRename});
    EXPECT_TRUE(events_.saw("status:RNFR a.txt"));
    EXPECT_TRUE(events_.saw("status:RNTO b.txt"));
    int failures = 0;
    ftp_.OnFailure = [&](bool& handled, TCmdType type) {
        EXPECT_EQ(type, ctRename);
        // Reads as handled = (++failures == 1): the 550 makes failures 1 and is accepted, the 503
        // makes it 2 and is refused, which raises the exception expected below.
        handled = ++failures == 1;  // accepts the failed RNFR only
    };
    EXPECT_THROW(ftp_.RenameRemote("x", "y"), FTPException);
    EXPECT_EQ(failures, 2) << "RNTO is sent even after an accepted RNFR failure";
    Finish();
}

TEST_F(CommandTest, QuerySizeTakesTheDigitsOfTheSecondWord) {
    Start([](FakeFtpPeer& peer) {
        peer.expect("TYPE I", "200 I")
            .expect("SIZE a", "213 1234")
            .expect("SIZE b", "213 12a34")
            .expect("SIZE c", "213")
            .expect("SIZE big", "213 5368709121")
            .expect("SIZE huge", "213 123456789012345678901234567890");
    });
    EXPECT_EQ(ftp_.QuerySize("a"), 1234);
    // Characters other than digits are dropped from the second word, so 12a34 reads as 1234
    // instead of stopping at 12.
    EXPECT_EQ(ftp_.QuerySize("b"), 1234);
    // A reply without a second word gives -1, which keeps an unknown size apart from an empty
    // file.
    EXPECT_EQ(ftp_.QuerySize("c"), -1);
    // 5368709121 is 5 * 2^30 + 1, so a result cut to 32 bits would come out as 1073741825.
    EXPECT_EQ(ftp_.QuerySize("big"), 5368709121LL) << "sizes past 4 GiB";
    // Thirty digits do not fit in 64 bits. This raises, unlike the missing number above, which
    // gives -1.
    EXPECT_THROW((void)ftp_.QuerySize("huge"), platform::EConvertError);
    Finish();
}

TEST_F(CommandTest, RemoteCurrentDirIsTheQuotedText) {
    Start([](FakeFtpPeer& peer) {
        peer.expect("PWD", "257 \"/home/anna\" is the current directory").expect("PWD", "550 Nope");
    });
    EXPECT_EQ(ftp_.RemoteCurrentDir(), "/home/anna");
    EXPECT_EQ(ftp_.RemoteCurrentDir(), "/") << "any failure gives the root";
    Finish();
}

// Unlike ExecuteCommand, which raises "Not Connected", this call hides the missing connection
// behind its default.
TEST(RemoteCurrentDirTest, WithoutConnectionIsTheRoot) {
    TNMFTP ftp;
    EXPECT_EQ(ftp.RemoteCurrentDir(), "/");
}

TEST_F(CommandTest, TransferTypesAndUnknownCodes) {
    Start([](FakeFtpPeer& peer) {
        peer.expect("TYPE A", "200 A").expect("TYPE I", "200 I").expect("TYPE L 8", "200 L");
    });
    // Counted after the login, so any command, status or handler call caused by the two unknown
    // codes would raise the number.
    std::size_t before = events_.order.size();
    ftp_.SetTransferType(0);
    ftp_.SetTransferType(4);
    EXPECT_EQ(events_.order.size(), before) << "an unknown code sends and reports nothing";
    ftp_.SetTransferType(1);
    ftp_.SetTransferType(2);
    ftp_.SetTransferType(3);
    Finish();
    EXPECT_EQ(Commands(), (Lines{"TYPE A", "TYPE I", "TYPE L 8"}));
}

TEST_F(CommandTest, APasswordCommandIsShownWithoutThePassword) {
    // The peer expects the password in full: only the status text is masked, not what is sent.
    Start([](FakeFtpPeer& peer) { peer.expect("PASS other", "202 Already"); });
    ftp_.ExecuteCommand("PASS other");
    // The entry must match exactly, so the status ends after the blank. The next check searches
    // all statuses for the password as a part of the text.
    EXPECT_TRUE(events_.saw("status:PASS "));
    EXPECT_FALSE(events_.anyStatusHolds("other"));
    Finish();
}

TEST_F(CommandTest, ACommandWithALineBreakNeverReachesTheServer) {
    Start([](FakeFtpPeer& peer) { peer.expect("NOOP", "200 OK"); });
    EXPECT_THROW(ftp_.ExecuteCommand("DELE a\r\nDELE b"), ESockError);
    // The explicit length keeps the zero byte in the string; built from the literal alone, it
    // would end at "x".
    EXPECT_THROW(ftp_.ChangeRemoteDir(std::string("x\0y", 3)), ESockError);
    // The bad character is in the second name, yet RNFR is not sent either. Both names must be
    // checked before the first command goes out, or the server would be left waiting for an RNTO.
    EXPECT_THROW(ftp_.RenameRemote("a", "b\nDELE c"), ESockError);
    // A refused command leaves the connection usable, and this NOOP is the only one the peer sees.
    ftp_.ExecuteCommand("NOOP");
    Finish();
    EXPECT_EQ(Commands(), Lines{"NOOP"});
}

TEST_F(CommandTest, AMultiLineReplyIsReadWholeSoTheNextReplyMatches) {
    Start([](FakeFtpPeer& peer) {
        // The reply ends at the line that has the code followed by a blank, "214 Help OK". The
        // lines between carry no code, and a reader that stopped early would take one of them as
        // the answer to NOOP.
        peer.expect("HELP", "214-The following commands are recognized\r\nUSER PASS\r\n QUIT\r\n214 Help OK")
            .expect("NOOP", "200 NOOP ok");
    });
    ftp_.ExecuteCommand("HELP");
    ftp_.ExecuteCommand("NOOP");
    EXPECT_EQ(ftp_.ReplyText, "200 NOOP ok\r\n");
    Finish();
}

TEST_F(CommandTest, ADroppedConnectionReadsAsDisconnected) {
    // The script is built without Start and ends with peer_.finish() instead of Finish, because
    // the server closes the control connection in place of answering NOOP.
    peer_.reply("220 Ready").expect("USER anna", "230 In").expect("NOOP").closeControl();
    peer_.start();
    testsupport::PointAt(ftp_, peer_.host(), peer_.port(), "anna", "secret");
    ftp_.Connect();
    try {
        ftp_.ExecuteCommand("NOOP");
        FAIL();
    } catch (const FTPException& e) {
        // The client makes this reply itself, which is why it has no line end, unlike a reply read
        // from the server.
        EXPECT_STREQ(e.what(), "421 Disconnected");
    }
    EXPECT_EQ(ftp_.ReplyCode, 421);
    EXPECT_FALSE(ftp_.IsConnected());
    ASSERT_TRUE(peer_.finish());
}

TEST(NotConnectedTest, CommandsNeedAConnection) {
    TNMFTP ftp;
    try {
        ftp.ExecuteCommand("NOOP");
        FAIL();
    } catch (const platform::Exception& e) {
        EXPECT_STREQ(e.what(), "Not Connected");
    }
    EXPECT_EQ(ftp.BytesReceived(), 0);
    EXPECT_EQ(ftp.BytesSent(), 0);
}

TEST(SizeFromReplyTest, TheNumberBeforeTheWordBytes) {
    struct Row {
        const char* rule;
        std::string reply;
        std::int64_t size;
    };
    // The search ignores case and takes the digits nearest before the word, so "150 Sending bytes
    // now" yields the reply code 150, while a number after the word is not considered. A number
    // too large gives 0 here, where QuerySize raises.
    std::vector<Row> rows = {
        {"a 150 reply with the size in parentheses",
         "150 Opening BINARY mode data connection for a.bin (1234 bytes).\r\n", 1234},
        {"any case", "150 Here (77 BYTES)", 77},
        {"no word BYTE", "150 Opening data connection.", 0},
        {"BYTES without a digit before it", "Sending bytes now (123)", 0},
        {"the nearest digits before the word count, whatever they are", "150 Sending bytes now", 150},
        {"past 4 GiB", "150 Opening (5368709121 bytes)", 5368709121LL},
        {"too large to be a number", "150 (123456789012345678901234567890 bytes)", 0},
    };
    for (const auto& row : rows) EXPECT_EQ(TNMFTP::SizeFromReply(row.reply), row.size) << row.rule;
}

}  // namespace
