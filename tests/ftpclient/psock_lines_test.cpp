// The socket component's line I/O: sending buffers and texts, reading counts and lines, and
// the request/reply exchange, against a loopback peer.
#include "ftpclient/net/psock.h"
#include "loopback.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>

using ftpclient::EAbortError;
using ftpclient::ESockError;
using ftpclient::TPowersock;
using testsupport::StatusLog;

namespace {

// A connected socket and the peer's end, served on the peer's thread.
class LinesTest : public ::testing::Test {
protected:
    // The listener serves before the socket connects, so the peer's function is ready to get the
    // accepted connection. It runs on the peer's thread, so what it writes may be read only after
    // join.
    void ConnectWith(std::function<void(int)> peer) {
        listener_.serve(std::move(peer));
        socket_.Host = "127.0.0.1";
        socket_.Port = listener_.port();
        socket_.Connect();
    }
    // Everything the peer received until this side closed.
    void ConnectRecording() {
        // ReceiveAll returns when this side closes, so received_ is filled only by then;
        // CloseAndTakeReceived brings that about.
        ConnectWith([this](int client) { received_ = loopback::ReceiveAll(client); });
    }
    // The order matters: closing ends the peer's ReceiveAll, join waits for its thread, and only
    // then is received_ complete and free to read. Joining before the close would wait for a peer
    // that is itself still waiting.
    std::string CloseAndTakeReceived() {
        // A graceful close: the first socket of an instance resets its connection on close.
        socket_.SetLinger(false, 0);
        socket_.Disconnect();
        listener_.join();
        return received_;
    }

    // Declared first and so destroyed after the socket, which can still report a status while it
    // closes.
    StatusLog log_;
    loopback::Listener listener_;
    TPowersock socket_;
    std::string received_;
};

TEST_F(LinesTest, WriteCutsALongTextAtTheLineBuffer) {
    ConnectRecording();
    // The line buffer holds 16384 bytes; the other 3616 are dropped without an error.
    socket_.Write(std::string(20000, 'a'));
    EXPECT_EQ(CloseAndTakeReceived(), std::string(16384, 'a'));
}

TEST_F(LinesTest, WritelnOfA16383CharacterTextSendsOnlyTheCr) {
    ConnectRecording();
    // 16383 characters and the CR fill the 16384 bytes, so the LF no longer fits.
    socket_.Writeln(std::string(16383, 'b'));
    EXPECT_EQ(CloseAndTakeReceived(), std::string(16383, 'b') + "\r");
}

TEST_F(LinesTest, WriteStopsAtANulCharacter) {
    ConnectRecording();
    // The length is given because a string built from the bare literal would already end at the
    // NUL, and the test would show nothing.
    socket_.Write(std::string("abc\0def", 7));
    EXPECT_EQ(CloseAndTakeReceived(), "abc");
}

TEST_F(LinesTest, SendBufferSendsInPiecesAndCountsEveryByte) {
    ConnectRecording();
    socket_.ReportLevel = 8;
    log_.attach(socket_);
    std::string data = testsupport::Pattern(40000);
    // Starts the counter at zero, so the value below is this buffer's bytes alone.
    socket_.SentCount = 0;
    socket_.SendBuffer(data.data(), 40000);
    EXPECT_EQ(socket_.SentCount, 40000);
    EXPECT_EQ(log_.count("WriteFromStream"), 3) << "16383 + 16383 + 7234";
    EXPECT_TRUE(log_.has("Sending Buffer"));
    std::string received = CloseAndTakeReceived();
    EXPECT_EQ(received.size(), data.size());
    // Compared as a plain truth value, so a failure does not print 40000 bytes.
    EXPECT_TRUE(received == data);
}

TEST_F(LinesTest, SendBufferWithACancelPendingSendsNothing) {
    ConnectRecording();
    socket_.Cancel();
    // A pending cancel makes this return quietly, without an exception, and leaves the flag for
    // the caller to clear.
    EXPECT_NO_THROW(socket_.SendBuffer("QUIT\r\n", 0));
    EXPECT_TRUE(socket_.CancelPending) << "the flag stays set";
    socket_.CancelPending = false;
    EXPECT_EQ(CloseAndTakeReceived(), "");
}

TEST_F(LinesTest, ReadOfZeroWithNothingBufferedIsEmptyAtOnce) {
    ConnectWith([](int client) { loopback::ReceiveAll(client); });
    // The peer sends nothing, so any wait for data here would not end by itself.
    EXPECT_EQ(socket_.Read(0), "");
}

TEST_F(LinesTest, ReadWaitsForTheCountAndKeepsTheRest) {
    ConnectWith([](int client) {
        loopback::SendAll(client, "12345");
        loopback::SendAll(client, "6789");
        loopback::ReceiveAll(client);
    });
    // Seven bytes span both sends, so Read has to go on after the first five; the two left over
    // answer the next call.
    EXPECT_EQ(socket_.Read(7), "1234567");
    EXPECT_EQ(socket_.Read(2), "89");
}

TEST_F(LinesTest, ReadLnReturnsOneLineWithItsEndAndKeepsTheRest) {
    ConnectWith([](int client) {
        loopback::SendAll(client, "220 Ready\r\n331");
        loopback::ReceiveAll(client);
    });
    EXPECT_EQ(socket_.ReadLn(), "220 Ready\r\n");
    // "331" has no line end yet. ReadLn must leave it in the buffer, where a read by count finds
    // it.
    EXPECT_EQ(socket_.Read(3), "331");
}

TEST_F(LinesTest, ReadLnAfterThePeerClosedReadsWhatIsLeftThenDisconnected) {
    ConnectWith([](int client) { loopback::SendAll(client, "221 Bye\r\n"); });
    EXPECT_EQ(socket_.ReadLn(), "221 Bye\r\n") << "the last words before the close are kept";
    // The made-up reply has no line end, unlike one from a server. Its number 421 lets callers
    // treat a lost connection like any other reply.
    EXPECT_EQ(socket_.ReadLn(), "421 Disconnected");
    EXPECT_FALSE(socket_.SocketConnected);
}

TEST_F(LinesTest, ReadLnReturnsAnUnfinishedLastLineWhenThePeerCloses) {
    ConnectWith([](int client) { loopback::SendAll(client, "226 no line end"); });
    // The close stands in for the missing line end, so the text is returned instead of being
    // waited on or lost.
    EXPECT_EQ(socket_.ReadLn(), "226 no line end");
}

struct LineBoundRow {
    const char* rule;
    std::string sent;      // what the peer sends before it closes
    std::string line;      // what ReadLn returns; "" when it fails
    std::string failure;   // the failure's message
};

// A line of 1 MiB with its line end is a line; one byte more fails before its end arrives, and
// the failure shows the first 64 characters without cutting one.
TEST_F(LinesTest, ALineLongerThanOneMebibyteFailsAndClosesTheConnection) {
    const std::size_t bound = 1024 * 1024;
    std::string letters;
    // Each letter takes two bytes in UTF-8. "220-" and 60 letters are 64 characters but 124 bytes,
    // so a cut counted in bytes would show only 30 letters.
    for (int i = 0; i < 60; ++i) letters += "\xC3\xA9";
    // 4 + (1048576 - 6) + 2 is exactly 1048576 bytes with the line end; the second row has one x
    // more, 1048577.
    const std::string longest = "220-" + std::string(bound - 6, 'x') + "\r\n";
    const std::vector<LineBoundRow> rows = {
        {"a line of the bound with its end is read whole", longest, longest, ""},
        {"a byte more fails", "220-" + std::string(bound - 5, 'x') + "\r\n", "",
         "Reply line longer than 1048576 bytes, connection closed: 220-" + std::string(60, 'x') + "..."},
        {"the start shown keeps whole letters", "220-" + letters + std::string(bound, '\xC3'), "",
         "Reply line longer than 1048576 bytes, connection closed: 220-" + letters + "..."},
    };
    for (const LineBoundRow& row : rows) {
        // Each row has its own socket and listener, because an overlong line closes the
        // connection.
        TPowersock socket;
        loopback::Listener listener;
        listener.serve([&](int client) {
            loopback::SendAll(client, row.sent);
            loopback::ReceiveAll(client);
        });
        socket.Host = "127.0.0.1";
        socket.Port = listener.port();
        socket.Connect();
        std::string failure;
        std::string line;
        try {
            line = socket.ReadLn();
        } catch (const ESockError& error) {
            failure = error.what();
        }
        EXPECT_EQ(line, row.line) << row.rule;
        EXPECT_EQ(failure, row.failure) << row.rule;
        // Only the row without a failure may still be connected after the read.
        EXPECT_EQ(socket.SocketConnected, row.failure.empty()) << row.rule;
        socket.SetLinger(false, 0);
        socket.Disconnect();
        listener.join();
    }
}

TEST(ReadLnTest, NotConnectedAndNothingBufferedIsDisconnected) {
    TPowersock socket;
    EXPECT_EQ(socket.ReadLn(), "421 Disconnected");
}

TEST_F(LinesTest, CancelDuringReadLnReturnsEmptyAndLeavesTheFlag) {
    ConnectWith([](int client) { loopback::ReceiveAll(client); });
    int aborted = 0;
    socket_.OnAborted = [&](TPowersock&) { ++aborted; };
    // The peer stays silent, so ReadLn is waiting when the timer's callback cancels it from the
    // message pump.
    auto timer = socket_.Pump().startTimer(platform::Millis(30), [&] { socket_.Cancel(); });
    EXPECT_EQ(socket_.ReadLn(), "");
    socket_.Pump().stopTimer(timer);
    EXPECT_GE(aborted, 1);
    // ReadLn answers a cancel with "" and keeps the flag, so the caller must look at the flag to
    // tell this from a reply. Read, in the next test, throws and clears it.
    EXPECT_TRUE(socket_.CancelPending);
    socket_.CancelPending = false;
}

TEST_F(LinesTest, CancelDuringReadRaisesAbortAndClearsTheFlag) {
    ConnectWith([](int client) { loopback::ReceiveAll(client); });
    auto timer = socket_.Pump().startTimer(platform::Millis(30), [&] { socket_.Cancel(); });
    try {
        (void)socket_.Read(10);
        FAIL();
    } catch (const EAbortError& e) {
        EXPECT_STREQ(e.what(), "Socket send aborted");
    }
    socket_.Pump().stopTimer(timer);
    EXPECT_FALSE(socket_.CancelPending);
}

struct TransactionRow {
    const char* rule;
    std::string reply;
    std::string expectedText;
    int expectedCode;
};

TEST(TransactionTest, TheReplyNumberIsTheLeadingDigits) {
    // The number is read from the leading digits. 99999 is above 65535, the largest 16-bit value,
    // and gives 0, the same as no digits at all.
    std::vector<TransactionRow> rows = {
        {"three digits", "230 Logged in\r\n", "230 Logged in\r\n", 230},
        {"no leading digit", "hello\r\n", "hello\r\n", 0},
        {"a dropped connection", "", "421 Disconnected", 421},
        {"more than a 16-bit number", "99999 odd\r\n", "99999 odd\r\n", 0},
    };
    for (const auto& row : rows) {
        loopback::Listener listener;
        std::string command;
        listener.serve([&](int client) {
            command = loopback::ReceiveLine(client);
            loopback::SendAll(client, row.reply);
            // For the empty reply the peer returns at once and the connection drops, which
            // produces the 421 text. Otherwise it stays until the client closes, so that the reply
            // is read on a live connection.
            if (!row.reply.empty()) loopback::ReceiveAll(client);
        });
        StatusLog log;
        TPowersock socket;
        socket.ReportLevel = 1;
        log.attach(socket);
        socket.Host = "127.0.0.1";
        socket.Port = listener.port();
        socket.Connect();
        EXPECT_EQ(socket.Transaction("NOOP"), row.expectedText) << row.rule;
        EXPECT_EQ(socket.ReplyText, row.expectedText) << row.rule;
        EXPECT_EQ(socket.ReplyCode, row.expectedCode) << row.rule;
        EXPECT_TRUE(log.has(row.expectedText)) << row.rule << ": the reply is a level-1 status";
        socket.Disconnect();
        // `command` is written on the peer's thread, so it is compared only after the join.
        listener.join();
        EXPECT_EQ(command, "NOOP\r\n") << row.rule;
    }
}

TEST_F(LinesTest, ACommandWithALineBreakOrNulNeverReachesTheWire) {
    ConnectRecording();
    // A line break inside a command would make the server see two commands. The last entry has no
    // bad character but is too long: 16383 and CR LF make 16385 bytes, one more than the line
    // buffer.
    for (std::string bad : {std::string("NOOP\r\nDELE x"), std::string("DELE a\nb"), std::string("DELE a\rb"),
                            std::string("DELE a\0b", 8), std::string(16383, 'x')}) {
        EXPECT_THROW((void)socket_.Transaction(bad), ESockError) << bad.substr(0, 20);
    }
    EXPECT_EQ(CloseAndTakeReceived(), "");
}

TEST_F(LinesTest, APeerThatClosesMidSendFailsTheSendWithoutKillingTheProcess) {
    std::atomic<bool> closed{false};
    ConnectWith([&](int client) {
        loopback::ReceiveCount(client, 1000);
        loopback::Reset(client);
        closed = true;
    });
    // Far more than the socket buffers take, so the send is still going on when the peer resets
    // after 1000 bytes.
    std::string big(64 * 1024 * 1024, 'z');
    // Writing to a reset connection normally raises SIGPIPE, which ends the process by default, so
    // reaching a catch at all is part of the test. The cancel type is caught first to keep it
    // apart from the socket error expected here.
    try {
        socket_.SendStream(big);
        FAIL() << "the send outlived its peer";
    } catch (const EAbortError&) {
        FAIL() << "not a cancel";
    } catch (const ESockError& e) {
        EXPECT_NE(std::string(e.what()).find("Unknown Error No. "), std::string::npos) << e.what();
    }
    listener_.join();
    EXPECT_TRUE(closed);
}

}  // namespace
