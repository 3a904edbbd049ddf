// The FTP client's control connection: greeting, login directly and through both proxy
// schemes, the login failure rule and logout, against the scripted fake peer.
#include "fixtures/fake_ftp_peer.h"
#include "ftp_support.h"

#include <gtest/gtest.h>

using fixtures::FakeFtpPeer;
using ftpclient::ESockError;
using ftpclient::FTPException;
using ftpclient::TNMFTP;
using ftpclient::proxyProxyUserLoginUser;
using ftpclient::proxyUserAfterLogin;
using testsupport::FtpEvents;
using Lines = std::vector<std::string>;

namespace {

// One scripted login. sendsPass is used twice: it adds the PASS step to the peer's script and says
// whether a PASS status must be reported.
struct LoginRow {
    const char* rule;
    std::string greeting;
    std::string userReply;
    bool sendsPass;
};

TEST(LoginTest, GreetingThenUserThenPassOnlyAfter331) {
    // The last row pins the edge of the failure rule: 400 to USER raises nothing and asks for no
    // password, so Connect succeeds, while the 401 in a later test raises.
    std::vector<LoginRow> rows = {
        {"a 331 asks for the password", "220 Ready", "331 Password please", true},
        {"a 230 logs in without password", "220 Ready", "230 Welcome", false},
        {"a multi-line greeting is read whole first", "220-Hello\r\n220-there\r\n220 Ready", "331 Pw", true},
        {"a 421 greeting is only reported", "421 Busy but talking", "331 Pw", true},
        {"a reply of exactly 400 is no failure", "220 Ready", "400 Odd", false},
    };
    for (const auto& row : rows) {
        // Declared before the client, so it is destroyed after it and can still take whatever the
        // client reports while it is destroyed.
        FtpEvents events;
        TNMFTP ftp;
        FakeFtpPeer peer;
        peer.reply(row.greeting).expect("USER anna", row.userReply);
        // The script is ordered. In a row without this step, a PASS from the client would arrive
        // where QUIT is expected and count as a mismatch.
        if (row.sendsPass) peer.expect("PASS secret", "230 In");
        peer.expect("QUIT", "221 Bye");
        peer.start();
        events.attach(ftp);
        int connected = 0;
        // Runs inside Connect. Comparing addresses shows that the sender is this very client, and
        // the counter catches a second call as well as a missing one.
        ftp.OnConnect = [&](ftpclient::TPowersock& sender) {
            EXPECT_EQ(&sender, &ftp);
            ++connected;
        };
        testsupport::PointAt(ftp, peer.host(), peer.port(), "anna", "secret");
        ftp.Connect();
        EXPECT_TRUE(ftp.IsConnected()) << row.rule;
        EXPECT_EQ(connected, 1) << row.rule;
        ftp.Disconnect();
        EXPECT_TRUE(peer.finish()) << row.rule << ": " << (peer.mismatches().empty() ? "" : peer.mismatches()[0]);
        EXPECT_FALSE(events.anyStatusHolds("secret")) << row.rule << ": the password is never shown";
        // The status keeps the command word and its space, with the password cut off.
        EXPECT_EQ(events.saw("status:PASS "), row.sendsPass) << row.rule;
    }
}

TEST(LoginTest, StatusTextsComeInOrder) {
    FtpEvents events;
    TNMFTP ftp;
    FakeFtpPeer peer;
    // A code followed by a hyphen continues the reply and a code followed by a space ends it, so
    // USER may go out only after the second line. Each line becomes a status of its own.
    peer.reply("220-Welcome\r\n220 Ready")
        .expect("USER anna", "331 Password please")
        .expect("PASS secret", "230 In")
        .expect("QUIT", "221 Bye");
    peer.start();
    events.attach(ftp);
    testsupport::PointAt(ftp, peer.host(), peer.port(), "anna", "secret");
    ftp.Connect();
    ftp.Disconnect();
    ASSERT_TRUE(peer.finish());
    // The whole list is compared, so an extra status fails too. The close request comes after 221:
    // the client reads the reply to QUIT before it closes.
    EXPECT_EQ(events.statuses, (Lines{"220-Welcome", "220 Ready", "USER anna", "331 Password please", "PASS ",
                                      "230 In", "QUIT", "221 Bye", "Request Close Socket"}));
}

TEST(LoginTest, ProxyWithUserAfterLoginNamesUserAtHost) {
    FtpEvents events;
    TNMFTP ftp;
    FakeFtpPeer proxy;
    proxy.reply("220 proxy")
        .expect("USER anna@ftp.example.org", "331 Password please")
        .expect("PASS secret", "230 In")
        .expect("QUIT", "221 Bye");
    proxy.start();
    events.attach(ftp);
    // This host is never contacted, as the connection goes to the proxy set below. Its name
    // travels only inside the USER argument, and port 21 does not appear there.
    testsupport::PointAt(ftp, "ftp.example.org", 21, "anna", "secret");
    ftp.Proxy = proxy.host();
    ftp.ProxyPort = proxy.port();
    ftp.ProxyType = proxyUserAfterLogin;
    ftp.Connect();
    ftp.Disconnect();
    ASSERT_TRUE(proxy.finish()) << proxy.mismatches()[0];
    EXPECT_TRUE(events.saw("status:USER anna")) << "the status shows the user alone";
    EXPECT_FALSE(events.saw("status:USER anna@ftp.example.org"));
}

TEST(LoginTest, ProxyWithItsOwnLoginFirst) {
    FtpEvents events;
    TNMFTP ftp;
    FakeFtpPeer proxy;
    // Two logins on one connection. The 230 for gate completes only the proxy's part, so the
    // client must go on with the second USER.
    proxy.reply("220 proxy")
        .expect("USER gate", "331 Proxy password")
        .expect("PASS gatepw", "230 Proxy ok")
        .expect("USER anna@ftp.example.org", "331 Password please")
        .expect("PASS secret", "230 In")
        .expect("QUIT", "221 Bye");
    proxy.start();
    events.attach(ftp);
    testsupport::PointAt(ftp, "ftp.example.org", 21, "anna", "secret");
    ftp.Proxy = proxy.host();
    ftp.ProxyPort = proxy.port();
    ftp.ProxyType = proxyProxyUserLoginUser;
    ftp.ProxyUser = "gate";
    ftp.ProxyPassword = "gatepw";
    ftp.Connect();
    ftp.Disconnect();
    ASSERT_TRUE(proxy.finish()) << proxy.mismatches()[0];
    EXPECT_EQ(proxy.transcript(), (Lines{"USER gate", "PASS gatepw", "USER anna@ftp.example.org", "PASS secret", "QUIT"}));
    EXPECT_TRUE(events.saw("status:USER anna"));
    EXPECT_FALSE(events.anyStatusHolds("gatepw"));
    EXPECT_FALSE(events.anyStatusHolds("secret"));
}

TEST(LoginTest, A401ToUserFailsTheLoginAndClosesTheConnection) {
    FtpEvents events;
    TNMFTP ftp;
    FakeFtpPeer peer;
    // QUIT is still expected after the refusal: a failed login says goodbye before the connection
    // closes.
    peer.reply("220 Ready").expect("USER anna", "401 Not here").expect("QUIT", "221 Bye");
    peer.start();
    events.attach(ftp);
    testsupport::PointAt(ftp, peer.host(), peer.port(), "anna", "secret");
    try {
        ftp.Connect();
        // Reached only if Connect returned normally. FAIL records the failure and leaves the test,
        // so the checks below are skipped.
        FAIL();
    } catch (const FTPException& e) {
        // The exception text keeps the reply's line ending, which the status texts drop.
        EXPECT_STREQ(e.what(), "401 Not here\r\n");
    }
    EXPECT_FALSE(ftp.IsConnected());
    EXPECT_TRUE(events.saw("status:Disconnected"));
    ASSERT_TRUE(peer.finish());
}

TEST(LoginTest, AFailedPasswordFailsTheLogin) {
    TNMFTP ftp;
    FakeFtpPeer peer;
    // Here USER is accepted and the refusal comes one step later, with 530, which must end the
    // login in the same way.
    peer.reply("220 Ready").expect("USER anna", "331 Pw").expect("PASS wrong", "530 Login incorrect.").expect("QUIT", "221 Bye");
    peer.start();
    testsupport::PointAt(ftp, peer.host(), peer.port(), "anna", "wrong");
    EXPECT_THROW(ftp.Connect(), FTPException);
    EXPECT_FALSE(ftp.IsConnected());
    ASSERT_TRUE(peer.finish());
}

TEST(LoginTest, AuthenticationNeededMayFillTheCredentials) {
    TNMFTP ftp;
    FakeFtpPeer peer;
    peer.reply("220 Ready").expect("USER late", "331 Pw").expect("PASS given", "230 In").expect("QUIT", "221 Bye");
    peer.start();
    testsupport::PointAt(ftp, peer.host(), peer.port(), "", "");
    int asked = 0;
    // Must run before USER is sent, since the script expects the name set here. One call supplies
    // both values, and the flag argument is left as it was.
    ftp.OnAuthenticationNeeded = [&](bool&) {
        ++asked;
        ftp.UserID = "late";
        ftp.Password = "given";
    };
    ftp.Connect();
    ftp.Disconnect();
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(peer.finish());
}

TEST(LoginTest, AUserNameWithALineBreakIsRefusedBeforeItIsSent) {
    TNMFTP ftp;
    FakeFtpPeer peer;
    peer.reply("220 Ready").expect("QUIT", "221 Bye");
    peer.start();
    // A line break ends an FTP command, so sent unchanged this name would reach the server as two
    // commands, USER anna and DELE important.
    testsupport::PointAt(ftp, peer.host(), peer.port(), "anna\r\nDELE important", "secret");
    // A different type from the refused logins above, because no server reply is involved: the
    // client itself rejects the name.
    EXPECT_THROW(ftp.Connect(), ESockError);
    EXPECT_FALSE(ftp.IsConnected());
    ASSERT_TRUE(peer.finish());
    EXPECT_EQ(peer.transcript(), Lines{"QUIT"});
}

TEST(LoginTest, ConnectWhileConnectedSendsNothing) {
    TNMFTP ftp;
    FakeFtpPeer peer;
    peer.reply("220 Ready").expect("USER anna", "230 In").expect("QUIT", "221 Bye");
    peer.start();
    testsupport::PointAt(ftp, peer.host(), peer.port(), "anna", "secret");
    ftp.Connect();
    // The script holds a single greeting and login, so a second USER would be a mismatch. The call
    // returns quietly and the first session stays usable for the logout.
    EXPECT_NO_THROW(ftp.Connect());
    ftp.Disconnect();
    ASSERT_TRUE(peer.finish());
    EXPECT_EQ(peer.transcript(), (Lines{"USER anna", "QUIT"}));
}

TEST(LogoutTest, AFailingQuitReplyRaisesAfterClosing) {
    TNMFTP ftp;
    FakeFtpPeer peer;
    peer.reply("220 Ready").expect("USER anna", "230 In").expect("QUIT", "500 No");
    peer.start();
    testsupport::PointAt(ftp, peer.host(), peer.port(), "anna", "secret");
    ftp.Connect();
    // The error reply must not keep the connection open: the exception reaches the caller, yet the
    // client already counts as disconnected.
    try {
        ftp.Disconnect();
        FAIL();
    } catch (const FTPException& e) {
        EXPECT_STREQ(e.what(), "500 No\r\n");
    }
    EXPECT_FALSE(ftp.IsConnected());
    ASSERT_TRUE(peer.finish());
}

TEST(LogoutTest, DisconnectWithoutConnectionDoesNothing) {
    FtpEvents events;
    TNMFTP ftp;
    events.attach(ftp);
    EXPECT_NO_THROW(ftp.Disconnect());
    // No event at all may be recorded, not even a status, so no peer is needed.
    EXPECT_TRUE(events.order.empty());
}

}  // namespace
