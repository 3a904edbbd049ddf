// Data connections against the fake peer, for what real servers will not do on demand: exact
// event order, announced sizes, resets, failure replies after the data, stalls, odd offsets.
#include "fixtures/fake_ftp_peer.h"
#include "ftp_support.h"
#include "loopback.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using fixtures::FakeFtpPeer;
using namespace ftpclient;
using testsupport::FtpEvents;
using testsupport::ReadFile;
using testsupport::WriteFile;
using Lines = std::vector<std::string>;

namespace {

// Adds a temporary folder to the fake-peer session, so that each test has its own place for
// downloads, uploads and the copies made by ResumeStore.
class DataTest : public testsupport::FakePeerSession {
protected:
    std::string Local(const std::string& name) const { return dir_.path(name); }
    // The order of events from the given entry on.
    Lines OrderFrom(const std::string& first) const {
        // If the entry is missing, find returns the end and the result is empty, so the comparison
        // in the test fails with a readable difference.
        auto it = std::find(events_.order.begin(), events_.order.end(), first);
        return Lines(it, events_.order.end());
    }

    testsupport::TempDir dir_;
};

TEST_F(DataTest, AGoodDownloadReportsInThisOrder) {
    Start([](FakeFtpPeer& peer) {
        peer.expect("PORT *", "200 PORT ok")
            .expect("RETR a.txt", "150 Opening (11 bytes)")
            .sendData("hello world")
            .reply("226 Done");
    });
    ftp_.RetrieveFile("a.txt", Local("a.txt"));
    Finish();
    // The PORT line names a port that is only known at run time, so the expected text is taken
    // from the peer's transcript. Starting there also leaves out the login events.
    Lines order = OrderFrom("status:" + peer_.transcript()[1]);
    // The success comes after the 226 line, not after the last byte: data that has arrived is not
    // yet a successful transfer. "stop" and the byte count come before the final reply is read.
    EXPECT_EQ(order, (Lines{"status:" + peer_.transcript()[1], "status:200 PORT ok", "status:RETR a.txt",
                            "status:150 Opening (11 bytes)", "start", "packets", "stop", "status:Received 11 Bytes",
                            "status:226 Done", "success:8", "status:QUIT", "status:221 Bye",
                            "status:Request Close Socket"}));
    EXPECT_EQ(ReadFile(Local("a.txt")), "hello world");
    std::string port = peer_.transcript()[1];
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(port.rfind("PORT 127,0,0,1,", 0), 0u) << "the control connection's local address: " << port;
}

TEST_F(DataTest, TheDataListenerTakesOnlyTheControlConnectionsAddress) {
    Start([](FakeFtpPeer& peer) {
        peer.expect("PORT *", "200 ok").expect("RETR a", "150 Go").sendData("x").reply("226 Done");
    });
    // -2 means that the probe never ran. The check for -1 below therefore fails both when the
    // other address is reachable and when no PORT line was seen.
    int reachableElsewhere = -2;
    // The status for PORT is raised while the listener is already open and before the server has
    // connected to it, which is the moment to try another address.
    ftp_.OnStatus = [&](TPowersock&, const std::string& status) {
        unsigned h[4], p[2];
        // Every status passes through here. Only a PORT line yields all six numbers, and the
        // others return without a probe.
        if (std::sscanf(status.c_str(), "PORT %u,%u,%u,%u,%u,%u", &h[0], &h[1], &h[2], &h[3], &p[0], &p[1]) != 6) return;
        // PORT splits the port number into two bytes, high byte first: 195,80 stands for 195 * 256
        // + 80 = 50000. A listener bound to all local addresses would accept this connection to
        // 127.0.0.2.
        reachableElsewhere = loopback::ConnectTo(static_cast<std::uint16_t>(p[0] * 256 + p[1]), "127.0.0.2");
        if (reachableElsewhere >= 0) close(reachableElsewhere);
    };
    ftp_.RetrieveFile("a", Local("a"));
    EXPECT_EQ(reachableElsewhere, -1) << "the listener is not open on other local addresses";
    Finish();
}

TEST_F(DataTest, TheFirstRetrReplyLineAnnouncesTheSize) {
    Start([](FakeFtpPeer& peer) {
        peer.expect("PORT *", "200 ok")
            .expect("RETR a", "150-Opening data connection (2048 bytes)\r\n150 Go")
            .sendData(std::string(2048, 'a'))
            .reply("226 Done");
        // The second reply has the size on its middle line, so the whole reply has to be searched
        // and not just its first line.
        peer.expect("PORT *", "200 ok")
            .expect("RETR b", "150-Opening data connection\r\n (4096 bytes)\r\n150 Go")
            .sendData(std::string(4096, 'b'))
            .reply("226 Done");
    });
    std::int64_t announced = -1;
    // TransferTotal changes its meaning during a transfer. Reading it in this handler catches the
    // announced size, before the bytes received replace it.
    ftp_.OnTransactionStart = [&](TPowersock&) { announced = ftp_.TransferTotal; };
    ftp_.RetrieveFile("a", Local("a"));
    EXPECT_EQ(announced, 2048) << "known before the data arrives";
    ftp_.RetrieveFile("b", Local("b"));
    EXPECT_EQ(announced, 4096) << "a continuation line may announce it";
    EXPECT_EQ(ftp_.TransferTotal, 4096) << "afterwards, what arrived";
    Finish();
}

TEST_F(DataTest, A550ToRetrFailsEveryDownloadWithoutAcceptingData) {
    // Five bytes, which is where the REST 5 in the script comes from. AppendRetrieve uses the same
    // file but sends no REST.
    WriteFile(Local("have.txt"), "local");
    Start([](FakeFtpPeer& peer) {
        peer.expect("PORT *", "200 ok").expect("RETR x", "550 No such file");
        peer.expect("PORT *", "200 ok").expect("REST 5", "350 Restarting").expect("RETR x", "550 No such file");
        peer.expect("PORT *", "200 ok").expect("RETR x", "550 No such file");
    });
    // ADD_FAILURE does not end the function, so one download that wrongly succeeds still lets the
    // other two run and use up the script.
    auto expect550 = [&](const std::function<void()>& download) {
        try {
            download();
            ADD_FAILURE() << "no failure";
        } catch (const FTPException& e) {
            EXPECT_STREQ(e.what(), "550 No such file\r\n");
        }
    };
    expect550([&] { ftp_.RetrieveFile("x", Local("x")); });
    expect550([&] { ftp_.ResumeRetrieve("x", Local("have.txt")); });
    expect550([&] { ftp_.AppendRetrieve("x", Local("have.txt")); });
    EXPECT_FALSE(events_.saw("start"));
    // The data listener was opened for PORT, before the 550 came, so each failed download has to
    // release it.
    EXPECT_FALSE(ftp_.TransferSocket);
    // The resume and append variants write to an existing file, which must keep its content when
    // no data comes.
    EXPECT_EQ(ReadFile(Local("have.txt")), "local");
    Finish();
}

TEST_F(DataTest, ARefusedPortFailsTheTransfer) {
    // The script ends after PORT: the client must not go on to RETR when the server has refused
    // the address.
    Start([](FakeFtpPeer& peer) { peer.expect("PORT *", "500 No PORT here"); });
    std::vector<TCmdType> failures;
    ftp_.OnFailure = [&](bool&, TCmdType type) { failures.push_back(type); };
    EXPECT_THROW(ftp_.RetrieveFile("x", Local("x")), FTPException);
    // The failure is reported under the transfer that needed the PORT, and only once.
    EXPECT_EQ(failures, std::vector<TCmdType>{ctRetrieve});
    EXPECT_FALSE(ftp_.TransferSocket);
    Finish();
}

TEST_F(DataTest, AResetDataConnectionFailsTheDownload) {
    Start([](FakeFtpPeer& peer) {
        peer.expect("PORT *", "200 ok")
            .expect("RETR a", "150 Opening")
            .sendDataThenReset(std::string(5000, 'p'))
            .reply("226 Done");
    });
    try {
        ftp_.RetrieveFile("a", Local("a"));
        // EAbortError stands for a cancelled or timed-out transfer and is caught first, so that it
        // cannot be taken for the socket error expected below.
        FAIL() << "a reset download counted as complete";
    } catch (const EAbortError&) {
        FAIL() << "not a cancel";
    } catch (const ESockError& e) {
        // 10054 is the Winsock number for a connection reset by the other side.
        EXPECT_STREQ(e.what(), "Unknown Error No. 10054");
    }
    EXPECT_FALSE(events_.saw("success:8"));
    Finish();
}

TEST_F(DataTest, AFailureReplyAfterTheDataFailsTheTransfer) {
    Start([](FakeFtpPeer& peer) {
        // Each transfer gets its 150 and moves its data normally. Only the final reply is a
        // failure, and that has to be enough for a download, an upload and a listing alike.
        peer.expect("PORT *", "200 ok").expect("RETR a", "150 Opening").sendData("part").reply("451 Local error");
        peer.expect("PORT *", "200 ok").expect("STOR b", "150 Go").receiveData().reply("552 Quota exceeded");
        peer.expect("PORT *", "200 ok").expect("LIST", "150 Here").sendData("x\r\n").reply("426 Aborted");
    });
    WriteFile(Local("b"), "upload");
    try {
        ftp_.RetrieveFile("a", Local("a"));
        FAIL();
    } catch (const FTPException& e) {
        EXPECT_STREQ(e.what(), "451 Local error\r\n");
    }
    EXPECT_EQ(ftp_.ReplyCode, 451);
    EXPECT_THROW(ftp_.StoreFile(Local("b"), "b"), FTPException);
    EXPECT_THROW((void)ftp_.List(""), FTPException);
    EXPECT_FALSE(events_.saw("success:8"));
    EXPECT_FALSE(events_.saw("success:9"));
    Finish();
}

TEST_F(DataTest, AnEmptyLocalNameWritesUnderTheRemoteName) {
    // The remote name is a full local path here, so that the file written under the same name
    // still lands in the temporary folder.
    std::string remote = Local("same-name.txt");
    Start([&](FakeFtpPeer& peer) {
        peer.expect("PORT *", "200 ok").expect("RETR " + remote, "150 Go").sendData("content").reply("226 Done");
    });
    ftp_.RetrieveFile(remote, "");
    EXPECT_EQ(ReadFile(remote), "content");
    Finish();
}

TEST_F(DataTest, AnEmptyRemoteNameSendsOnlyTheFileName) {
    WriteFile(Local("report.txt"), "numbers");
    Start([](FakeFtpPeer& peer) {
        peer.expect("PORT *", "200 ok").expect("STOR report.txt", "150 Go").receiveData().reply("226 Done");
    });
    ftp_.StoreFile(Local("report.txt"), "");
    // The status shows the local path as given, while the peer's script above demands the bare
    // file name in the command.
    EXPECT_TRUE(events_.saw("status:STOR " + Local("report.txt")));
    Finish();
    EXPECT_EQ(peer_.uploads(), Lines{"numbers"});
}

TEST_F(DataTest, ResumeRetrieveSendsRestWithTheLocalSize) {
    WriteFile(Local("r.bin"), std::string(1000, 'x'));
    Start([](FakeFtpPeer& peer) {
        // The offset is the size of the local file, read anew for each call: 1000 bytes at first,
        // then 1004 once the four bytes of "tail" have been added.
        peer.expect("PORT *", "200 ok")
            .expect("REST 1000", "350 Restarting at 1000")
            .expect("RETR r.bin", "150 Go")
            .sendData("tail")
            .reply("226 Done");
        peer.expect("PORT *", "200 ok").expect("REST 1004", "501 No restarts");
    });
    ftp_.ResumeRetrieve("r.bin", Local("r.bin"));
    EXPECT_EQ(ReadFile(Local("r.bin")), std::string(1000, 'x') + "tail");
    // One status line covers both commands, REST and RETR, and leaves the offset out.
    EXPECT_TRUE(events_.saw("status:REST RETR r.bin"));
    // A refused REST ends the transfer before RETR. Going on would append the file from its
    // beginning to the part already there.
    EXPECT_THROW(ftp_.ResumeRetrieve("r.bin", Local("r.bin")), FTPException);
    Finish();
}

TEST_F(DataTest, ResumeStoreAtOffsetsZeroAndEnd) {
    WriteFile(Local("u.bin"), "0123456789");
    Start([](FakeFtpPeer& peer) {
        // APPE is used at any offset, even 0, so the server adds to its file and the client sends
        // only the part that is missing there.
        peer.expect("PORT *", "200 ok").expect("APPE u.bin", "150 Go").receiveData().reply("226 Done");
        peer.expect("PORT *", "200 ok").expect("APPE other", "150 Go").receiveData().reply("226 Done");
    });
    std::string copyName;
    // The part to send is first copied to a file named after the local one with $TMP$ added. That
    // copy is gone after the call, so its name is caught while the transfer starts.
    ftp_.OnTransactionStart = [&](TPowersock&) { copyName = ftp_.TransferFileName; };
    // A blank remote name counts as empty, so the peer sees the local file name. Offset 0 sends
    // all ten bytes.
    ftp_.ResumeStore(Local("u.bin"), "  ", 0);
    EXPECT_EQ(copyName, "u.bin$TMP$");
    // An offset equal to the file size is valid: the transfer runs and uploads nothing, which
    // gives the empty second entry in uploads().
    ftp_.ResumeStore(Local("u.bin"), "other", 10);
    Finish();
    EXPECT_EQ(peer_.uploads(), (Lines{"0123456789", ""}));
    EXPECT_FALSE(std::filesystem::exists(Local("u.bin$TMP$")));
}

TEST_F(DataTest, ResumeStoreNeverOverwritesAnExistingCopy) {
    WriteFile(Local("u.bin"), "0123456789");
    WriteFile(Local("u.bin$TMP$"), "someone's file");
    // The script is empty, so any command sent for the transfer would be an unexpected one.
    Start([](FakeFtpPeer&) {});
    EXPECT_THROW(ftp_.ResumeStore(Local("u.bin"), "u.bin", 5), platform::EInOutError);
    EXPECT_EQ(ReadFile(Local("u.bin$TMP$")), "someone's file");

    std::filesystem::remove(Local("u.bin$TMP$"));
    // The link's target does not exist. A plain create would go through the link and make the file
    // "victim", so its absence shows that the link itself was refused.
    std::filesystem::create_symlink(Local("victim"), Local("u.bin$TMP$"));
    EXPECT_THROW(ftp_.ResumeStore(Local("u.bin"), "u.bin", 5), platform::EInOutError);
    EXPECT_FALSE(std::filesystem::exists(Local("victim"))) << "a link is never followed";
    Finish();
    EXPECT_EQ(Commands(), Lines{}) << "nothing is sent";
}

TEST_F(DataTest, AbortWhileWaitingForTheDataConnection) {
    Start([](FakeFtpPeer& peer) {
        // The peer promises data with its 150 but never connects, so RetrieveFile stays waiting
        // for the connection. The 426 is the transfer's own final reply and must be read before
        // NOOP is answered.
        peer.expect("PORT *", "200 ok").expect("RETR slow", "150 Soon").reply("426 Gave up").expect("NOOP", "200 ok");
    });
    // The call below blocks, but it keeps the message pump running, and that is how the timer can
    // reach AbortData.
    auto timer = ftp_.Pump().startTimer(platform::Millis(100), [&] { ftp_.AbortData(); });
    try {
        ftp_.RetrieveFile("slow", Local("slow"));
        FAIL();
    } catch (const ESockError& e) {
        EXPECT_STREQ(e.what(), "Accepting Canceled");
    }
    // Stopped before the next command, so that the callback cannot run during it.
    ftp_.Pump().stopTimer(timer);
    EXPECT_TRUE(events_.saw("stop"));
    ftp_.ExecuteCommand("NOOP");
    EXPECT_EQ(ftp_.ReplyText, "200 ok\r\n") << "the transfer's late reply was read as its own";
    Finish();
}

TEST_F(DataTest, AWatchdogTimeOutFailsAHeldDownloadAndTheLateReplyIsNotTakenForTheNext) {
    Start([](FakeFtpPeer& peer) {
        peer.expect("PORT *", "200 ok")
            .expect("RETR held", "150 Go")
            .sendDataThenHold("some")
            .reply("426 Connection closed; transfer aborted.")
            .expect("NOOP", "200 NOOP ok");
    });
    // Forcing the time-out from the packet handler makes sure that the transfer is under way,
    // without a wait on the clock.
    ftp_.OnPacketRecvd = [&](TPowersock&) { ftp_.ForceTimeout(); };
    EXPECT_THROW(ftp_.RetrieveFile("held", Local("held")), EAbortError);
    ftp_.ExecuteCommand("NOOP");
    EXPECT_EQ(ftp_.ReplyText, "200 NOOP ok\r\n");
    // The late reply is not dropped silently: it still appears as a status, but it does not become
    // the answer to NOOP.
    EXPECT_TRUE(events_.saw("status:426 Connection closed; transfer aborted."));
    Finish();
}

// With no transfer running, the call must not raise, send or report anything.
TEST_F(DataTest, AbortDataWithoutATransferDoesNothing) {
    Start([](FakeFtpPeer&) {});
    std::size_t before = events_.order.size();
    ftp_.AbortData();
    EXPECT_EQ(events_.order.size(), before);
    EXPECT_EQ(ftp_.BytesReceived(), 0);
    Finish();
}

TEST_F(DataTest, ListingSendsTheTrimmedMask) {
    Start([](FakeFtpPeer& peer) {
        peer.expect("PORT *", "200 ok").expect("LIST *.txt", "150 Here").sendData("a.txt\r\nb.txt\r\n").reply("226 Done");
        peer.expect("PORT *", "200 ok").expect("NLST", "150 Here").sendData("x").reply("226 Done");
        peer.expect("PORT *", "200 ok").expect("LIST", "502 No listing");
    });
    auto listing = ftp_.TransferListing("LIST", " *.txt ");
    EXPECT_EQ(listing.Data, "a.txt\r\nb.txt\r\n");
    EXPECT_TRUE(listing.DataEnded);
    // There are two blanks after LIST: one joins the command and the mask, the other belongs to
    // the mask.
    EXPECT_TRUE(events_.saw("status:LIST  *.txt ")) << "the status shows the mask unchanged";
    EXPECT_EQ(ftp_.Nlist(""), "x");
    int unsupported = 0;
    // A 502 is treated as unsupported, like the 501 of a plain command, and still raises
    // afterwards because nothing accepts the failure.
    ftp_.OnUnSupportedFunction = [&](TCmdType type) {
        EXPECT_EQ(type, ctList);
        ++unsupported;
    };
    EXPECT_THROW((void)ftp_.List(""), FTPException);
    EXPECT_EQ(unsupported, 1);
    Finish();
}

TEST_F(DataTest, AnAbortedListingKeepsWhatCame) {
    Start([](FakeFtpPeer& peer) {
        peer.expect("PORT *", "200 ok")
            .expect("LIST", "150 Here")
            .sendDataThenHold("line one\r\nline tw")
            .reply("226 Done");
    });
    // The delay leaves time for the data to arrive before the abort. Unlike an aborted download,
    // the listing does not raise but returns what it has.
    auto timer = ftp_.Pump().startTimer(platform::Millis(150), [&] { ftp_.AbortData(); });
    auto listing = ftp_.TransferListing("LIST", "");
    ftp_.Pump().stopTimer(timer);
    // DataEnded is how a caller tells this partial text from a complete listing. The unfinished
    // last line is kept in Data.
    EXPECT_FALSE(listing.DataEnded);
    EXPECT_EQ(listing.Data, "line one\r\nline tw");
    EXPECT_TRUE(events_.saw("status:226 Done")) << "an aborted listing still reads its final reply";
    Finish();
}

}  // namespace
