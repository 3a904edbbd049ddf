// The socket component as a data socket: listening, accepting one connection, capturing
// everything received into a file and sending whole files and streams.
#include "fixtures/file_size_limit.h"
#include "ftpclient/net/psock.h"
#include "loopback.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <thread>

using ftpclient::EAbortError;
using ftpclient::ESockError;
using ftpclient::TPowersock;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// A data socket listening on 127.0.0.1 and a peer thread that connects to it.
class DataSocketTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, so port_ can only be read from the handle after
    // Listen. ListenAddress is in network byte order, hence htonl.
    void SetUp() override {
        data_.ListenAddress = htonl(INADDR_LOOPBACK);
        data_.Port = 0;
        data_.Listen();
        port_ = loopback::PortOf(data_.SocketHandle);
    }
    // The socket is closed before the join because a peer still blocked in ReceiveAll returns only
    // once its connection ends; joining first could wait forever. CaptureAppend belongs to the
    // class, not to data_, so a test that sets it would otherwise change the captures of later
    // tests.
    void TearDown() override {
        data_.RequestCloseSocket();
        if (peer_.joinable()) peer_.join();
        TPowersock::CaptureAppend = false;
    }
    // The peer runs on its own thread because the test thread waits in Accept. When body returns,
    // fd is closed, which is the end of data that CaptureFile waits for. A body that uses locals
    // of the test by reference needs peer_.join() before the test ends, as TearDown runs after
    // those locals are gone. Call it once per test: assigning to a thread that is still joinable
    // terminates the program.
    void PeerConnects(std::function<void(int)> body) {
        peer_ = std::thread([this, body = std::move(body)] {
            int fd = loopback::ConnectTo(port_);
            if (fd < 0) return;
            body(fd);
            close(fd);
        });
    }
    // The accepted connection goes back into the same object, so the later CaptureFile, SendFile
    // and SendStream calls on data_ use it.
    void AcceptIt() { data_.AdoptAcceptedSocket(data_.Accept()); }

    TempDir dir_;
    TPowersock data_;
    std::uint16_t port_ = 0;
    std::thread peer_;
};

TEST_F(DataSocketTest, ListeningTakesOnlyTheGivenLocalAddress) {
    // Commas instead of dots are the form an FTP PORT command takes.
    EXPECT_EQ(data_.LocalAddressText(), "127,0,0,1");
    int elsewhere = loopback::ConnectTo(port_, "127.0.0.2");
    EXPECT_LT(elsewhere, 0) << "no listener on other local addresses";
    if (elsewhere >= 0) close(elsewhere);
}

// Another local process racing the server to the data port gets its connection closed; the
// server's own connection is still taken.
TEST_F(DataSocketTest, AConnectionFromAnotherAddressIsClosedAndTheServersIsTaken) {
    data_.AcceptOnlyFrom = htonl(INADDR_LOOPBACK);
    // The intruder connects before the peer thread starts, so it is first in the listen queue and
    // Accept has to get past it to reach the server.
    int intruder = loopback::ConnectFrom(port_, "127.0.0.2");
    ASSERT_GE(intruder, 0);
    PeerConnects([intruder](int fd) {
        loopback::WaitReadable(intruder);  // closed by the data socket first
        loopback::SendAll(fd, "server");
    });
    AcceptIt();
    EXPECT_EQ(loopback::ReceiveAll(intruder), "") << "the intruder's connection is closed unread";
    close(intruder);
    EXPECT_EQ(data_.RemoteAddress.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    data_.CaptureFile(dir_.path("got.bin"));
    EXPECT_EQ(ReadFile(dir_.path("got.bin")), "server");
}

TEST_F(DataSocketTest, CaptureWritesEverythingUntilThePeerCloses) {
    // 3145745 bytes: the odd 17 at the end leave a short last piece, which a capture that handled
    // only full buffers would lose.
    std::string payload = testsupport::Pattern(3 * 1024 * 1024 + 17);
    PeerConnects([payload](int fd) { loopback::SendAll(fd, payload); });
    AcceptIt();
    EXPECT_TRUE(data_.SocketConnected);
    int packets = 0;
    data_.OnPacketRecvd = [&](TPowersock& sender) {
        EXPECT_EQ(&sender, &data_);
        ++packets;
    };
    data_.CaptureFile(dir_.path("got.bin"));
    EXPECT_EQ(data_.ReceivedCount, static_cast<std::int64_t>(payload.size()));
    EXPECT_GT(packets, 0);
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of binary data.
    EXPECT_TRUE(ReadFile(dir_.path("got.bin")) == payload);
    EXPECT_FALSE(data_.CountPackets);
    EXPECT_FALSE(data_.StreamIsFile);
}

TEST_F(DataSocketTest, CaptureWritesBytesThatCameBeforeItFirst) {
    PeerConnects([&](int fd) {
        loopback::SendAll(fd, "early ");
        // The pause separates the two sends, so that "early " can already sit in InStream before
        // the capture begins.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        loopback::SendAll(fd, "late");
    });
    AcceptIt();
    while (data_.InStream.size() < 6) data_.Pump().waitPass(platform::Millis(2));
    // InStream holds at least the 6 bytes of "early " here. The capture has to write them ahead of
    // what it receives itself and count them too: 6 + 4 = 10.
    data_.CaptureFile(dir_.path("got.txt"));
    EXPECT_EQ(ReadFile(dir_.path("got.txt")), "early late");
    EXPECT_EQ(data_.ReceivedCount, 10);
}

TEST_F(DataSocketTest, CaptureAppendExtendsTheExistingFile) {
    WriteFile(dir_.path("got.txt"), "first part, ");
    PeerConnects([&](int fd) { loopback::SendAll(fd, "second part"); });
    AcceptIt();
    TPowersock::CaptureAppend = true;
    data_.CaptureFile(dir_.path("got.txt"));
    EXPECT_EQ(ReadFile(dir_.path("got.txt")), "first part, second part");
}

// A link planted at the file's place: refused when the caller asks, for a new and an extended
// file alike, and otherwise written through.
TEST_F(DataSocketTest, CaptureRefusesALinkOnlyWhenAsked) {
    WriteFile(dir_.path("victim.txt"), "kept");
    std::filesystem::create_symlink(dir_.path("victim.txt"), dir_.path("got.txt"));
    PeerConnects([&](int fd) { loopback::SendAll(fd, " and more"); });
    AcceptIt();
    // Without append the file is created, with append an existing one is opened, hence the two
    // exception types. Both refusals must leave the received data unconsumed, because the third
    // capture on the same connection still expects all of " and more".
    EXPECT_THROW(data_.CaptureFile(dir_.path("got.txt"), true), platform::EFCreateError);
    TPowersock::CaptureAppend = true;
    EXPECT_THROW(data_.CaptureFile(dir_.path("got.txt"), true), platform::EFOpenError);
    EXPECT_EQ(ReadFile(dir_.path("victim.txt")), "kept");
    data_.CaptureFile(dir_.path("got.txt"));
    EXPECT_EQ(ReadFile(dir_.path("victim.txt")), "kept and more");
}

TEST_F(DataSocketTest, CaptureWithoutAppendReplacesTheFile) {
    WriteFile(dir_.path("got.txt"), "old content that is longer");
    PeerConnects([&](int fd) { loopback::SendAll(fd, "new"); });
    AcceptIt();
    // Three bytes replace 26, so a file that was overwritten but not truncated would show the old
    // tail.
    data_.CaptureFile(dir_.path("got.txt"));
    EXPECT_EQ(ReadFile(dir_.path("got.txt")), "new");
}

TEST_F(DataSocketTest, CancelDuringCaptureKeepsThePartialFile) {
    // Keeps the peer's connection open until the cancel has happened; a close would end the
    // capture normally and no exception would come.
    std::atomic<bool> release{false};
    PeerConnects([&](int fd) {
        loopback::SendAll(fd, "partial");
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    AcceptIt();
    // The timer runs on data_'s own pump, so Cancel arrives while CaptureFile is waiting for data.
    // The 100 ms leave time for "partial" to be received first.
    auto timer = data_.Pump().startTimer(platform::Millis(100), [&] { data_.Cancel(); });
    try {
        data_.CaptureFile(dir_.path("got.txt"));
        FAIL();
    } catch (const EAbortError& e) {
        // The text speaks of sending although a capture was cancelled; both directions share it.
        EXPECT_STREQ(e.what(), "Socket send aborted");
    }
    data_.Pump().stopTimer(timer);
    // Release comes before the join, or the peer would loop forever, and the join comes before
    // release goes out of scope.
    release = true;
    peer_.join();
    // Raising EAbortError uses up the flag, unlike a cancelled Accept, which leaves it set.
    EXPECT_FALSE(data_.CancelPending);
    EXPECT_EQ(ReadFile(dir_.path("got.txt")), "partial");
}

TEST_F(DataSocketTest, AResetConnectionFailsTheCapture) {
    PeerConnects([&](int fd) {
        loopback::SendAll(fd, "some data");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Linger on with zero seconds makes the close in PeerConnects send a reset instead of an
        // orderly end, which a capture would take as completion.
        linger option{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &option, sizeof option);
    });
    AcceptIt();
    try {
        data_.CaptureFile(dir_.path("got.txt"));
        FAIL() << "a reset capture counted as complete";
    } catch (const EAbortError&) {
        FAIL() << "not a cancel";
    } catch (const ESockError& e) {
        // 10054 is WSAECONNRESET, the number that WinsockError gives for ECONNRESET.
        EXPECT_STREQ(e.what(), "Unknown Error No. 10054");
    }
}

// A write to the local file that fails part way (here the file-size limit, as a full disk would).
TEST_F(DataSocketTest, AFailedLocalWriteFailsTheCaptureWithItsReason) {
    std::string payload = testsupport::Pattern(200000);
    PeerConnects([payload](int fd) { loopback::SendAll(fd, payload); });
    AcceptIt();
    try {
        // The payload of 200000 bytes runs past the 65536 limit, so the failure comes after part
        // of the file is written. "File too large" is the system's text for EFBIG and has to
        // survive into the exception.
        fixtures::FileSizeLimit limit(65536);
        data_.CaptureFile(dir_.path("full.bin"));
        FAIL() << "data went nowhere without a failure";
    } catch (const platform::EWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("File too large"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(data_.StreamIsFile);
}

// A device is no file to capture into: nothing is written to it, however much arrives.
TEST_F(DataSocketTest, ADeviceIsRefusedBeforeAnythingIsCaptured) {
    PeerConnects([](int fd) { loopback::SendAll(fd, "data"); });
    AcceptIt();
    try {
        // Writes to /dev/full fail with a full-disk error, so a capture that opened it would raise
        // EWriteError; EFCreateError shows it was turned away earlier.
        data_.CaptureFile("/dev/full");
        FAIL() << "a device took the data";
    } catch (const platform::EFCreateError& e) {
        EXPECT_STREQ(e.what(), "Cannot create file \"/dev/full\": it is not a regular file");
    }
    EXPECT_FALSE(data_.StreamIsFile);
}

TEST_F(DataSocketTest, ACaptureFileThatCannotBeCreatedFailsFirst) {
    PeerConnects([&](int fd) { loopback::SendAll(fd, "x"); });
    AcceptIt();
    EXPECT_THROW(data_.CaptureFile(dir_.path("no/such/folder/x")), platform::EFCreateError);
    // Append needs a file that exists: a missing one is an open error and is not created.
    TPowersock::CaptureAppend = true;
    EXPECT_THROW(data_.CaptureFile(dir_.path("missing.txt")), platform::EFOpenError);
}

TEST_F(DataSocketTest, CancelWhileAcceptingIsAcceptingCanceled) {
    // No peer connects in this test, so only the timer's Cancel can end the wait in Accept.
    auto timer = data_.Pump().startTimer(platform::Millis(30), [&] { data_.Cancel(); });
    try {
        (void)data_.Accept();
        FAIL();
    } catch (const EAbortError&) {
        FAIL() << "a plain socket error is expected";
    } catch (const ESockError& e) {
        EXPECT_STREQ(e.what(), "Accepting Canceled");
    }
    data_.Pump().stopTimer(timer);
    EXPECT_TRUE(data_.CancelPending) << "the flag stays set";
    data_.CancelPending = false;
}

TEST_F(DataSocketTest, AnAcceptNotificationWithAnErrorFailsTheAccept) {
    // Hands the socket a failed accept notification directly, before Accept is called. Accept then
    // raises its own fixed text, without the number 10053.
    data_.HandleSocketMessage({ftpclient::WM_PSOCK_LISTEN, ftpclient::FD_ACCEPT, 10053});
    try {
        (void)data_.Accept();
        FAIL();
    } catch (const ESockError& e) {
        EXPECT_STREQ(e.what(), "Error creating Data Connection");
    }
}

TEST_F(DataSocketTest, SendFileSendsTheWholeFileAndCountsIt) {
    std::string payload = testsupport::Pattern(5 * 1024 * 1024 + 3, 7);
    WriteFile(dir_.path("up.bin"), payload);
    std::string received;
    PeerConnects([&](int fd) { received = loopback::ReceiveAll(fd); });
    AcceptIt();
    int packets = 0;
    data_.OnPacketSent = [&](TPowersock&) { ++packets; };
    data_.SendFile(dir_.path("up.bin"));
    EXPECT_EQ(data_.SentCount, static_cast<std::int64_t>(payload.size()));
    EXPECT_EQ(data_.TransferTotal, static_cast<std::int64_t>(payload.size()));
    EXPECT_GT(packets, 0);
    // With lingering off, the close still delivers queued data. It has to precede the join, since
    // ReceiveAll returns only at the end of the connection, and received may be read only after
    // the join.
    data_.SetLinger(false, 0);
    data_.RequestCloseSocket();
    peer_.join();
    EXPECT_EQ(received.size(), payload.size());
    EXPECT_TRUE(received == payload);
}

TEST_F(DataSocketTest, SendFileOfAnEmptyFileReturnsAtOnce) {
    WriteFile(dir_.path("empty"), "");
    PeerConnects([&](int fd) { loopback::ReceiveAll(fd); });
    AcceptIt();
    EXPECT_NO_THROW(data_.SendFile(dir_.path("empty")));
    EXPECT_EQ(data_.SentCount, 0);
}

TEST_F(DataSocketTest, SendFileOfAMissingFileFailsBeforeSending) {
    PeerConnects([&](int fd) { loopback::ReceiveAll(fd); });
    AcceptIt();
    EXPECT_THROW(data_.SendFile(dir_.path("missing")), platform::EFOpenError);
    EXPECT_FALSE(data_.StreamIsFile);
    EXPECT_FALSE(data_.CountPackets);
}

TEST_F(DataSocketTest, APeerThatResetsMidFileFailsTheSend) {
    // 64 MiB is far more than the socket buffers take, so SendFile is still busy when the peer
    // resets after 100000 bytes.
    WriteFile(dir_.path("big.bin"), testsupport::Pattern(64 * 1024 * 1024));
    PeerConnects([&](int fd) {
        loopback::ReceiveCount(fd, 100000);
        loopback::Reset(fd);
    });
    AcceptIt();
    try {
        data_.SendFile(dir_.path("big.bin"));
        FAIL() << "the send outlived its peer";
    } catch (const EAbortError&) {
        FAIL() << "not a cancel";
    } catch (const ESockError& e) {
        // Only the prefix is checked, as a write to a reset connection can fail with ECONNRESET or
        // EPIPE, which map to different numbers.
        EXPECT_NE(std::string(e.what()).find("Unknown Error No. "), std::string::npos);
    }
}

TEST_F(DataSocketTest, SendStreamSendsTheStream) {
    std::string received;
    PeerConnects([&](int fd) { received = loopback::ReceiveAll(fd); });
    AcceptIt();
    // An empty stream is accepted and adds nothing: the counts below are the 12 bytes of "hello
    // stream" alone.
    data_.SendStream("");
    data_.SendStream("hello stream");
    EXPECT_EQ(data_.SentCount, 12);
    EXPECT_EQ(data_.TransferTotal, 12);
    data_.SetLinger(false, 0);
    data_.RequestCloseSocket();
    peer_.join();
    EXPECT_EQ(received, "hello stream");
}

TEST_F(DataSocketTest, SendStreamWithACancelPendingSendsNothingAndRaises) {
    // The starting text tells "received nothing" apart from a peer that never ran.
    std::string received = "untouched";
    PeerConnects([&](int fd) { received = loopback::ReceiveAll(fd); });
    AcceptIt();
    data_.Cancel();
    EXPECT_THROW(data_.SendStream("never"), EAbortError);
    EXPECT_FALSE(data_.CancelPending);
    data_.SetLinger(false, 0);
    data_.RequestCloseSocket();
    peer_.join();
    EXPECT_EQ(received, "");
}

}  // namespace
