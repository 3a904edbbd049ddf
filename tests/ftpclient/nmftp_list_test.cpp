// ListRemote: the listing into the client's result lists and "Remote.dir", against vsftpd,
// pyftpdlib and proftpd, and against the fake peer for formats and failures no real server
// here produces.
#include "fixtures/fake_ftp_peer.h"
#include "fixtures/ftp_server.h"
#include "ftp_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using fixtures::FakeFtpPeer;
using fixtures::FtpServer;
using fixtures::FtpServerKind;
using namespace ftpclient;
using Lines = std::vector<std::string>;

namespace {

// Servers may list in different orders, so names are compared sorted. The argument is a copy, and
// the client's list keeps its order.
Lines Sorted(Lines lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// "Remote.dir" of a test goes to its own folder.
class ListingFolder {
public:
    // RemoteDirFile is static and so shared by all clients. A test that lists needs one of these
    // objects first, or the listing is written wherever the name pointed before.
    ListingFolder() { TNMFTP::RemoteDirFile = dir_.path("Remote.dir"); }
    std::string RemoteDir() const { return testsupport::ReadFile(dir_.path("Remote.dir")); }
    bool RemoteDirExists() const { return std::filesystem::exists(dir_.path("Remote.dir")); }

private:
    testsupport::TempDir dir_;
};

class ServerListRemote : public ::testing::TestWithParam<FtpServerKind> {
protected:
    void SetUp() override {
        server_ = std::make_unique<FtpServer>(GetParam());
        server_->writeFile("alpha.txt", "12345");
        server_->writeFile("beta.txt", std::string(1234, 'b'));
        server_->writeFile("Gamma.TXT", "g");
        server_->writeFile("notes.log", "");
        server_->makeDir("sub");
        server_->writeFile("sub/inner.txt", "i");
        testsupport::PointAt(ftp_, server_->host(), server_->port(), server_->user(), server_->password());
        ftp_.Connect();
        folder_.emplace();
        // Set back to automatic, so that each test starts with a type that has yet to be detected
        // from the listing.
        ftp_.ServerType = TFtpServerType::fstAuto;
    }
    void TearDown() override {
        // A test may have lost or closed the connection itself, in which case there is nothing
        // left to end.
        if (ftp_.IsConnected()) ftp_.Disconnect();
    }

    // Declared ahead of the client, so it is destroyed after it and the server outlives every use
    // of the connection.
    std::unique_ptr<FtpServer> server_;
    TNMFTP ftp_;
    std::optional<ListingFolder> folder_;
};

TEST_P(ServerListRemote, ListsFilesAndFoldersAndDetectsUnix) {
    int successes = 0;
    // The comparison adds 1 for a listing and 0 for any other command.
    ftp_.OnSuccess = [&](TCmdType type) { successes += type == ctList; };
    ftp_.ListRemote("");
    EXPECT_EQ(ftp_.ServerType, TFtpServerType::fstUnix);
    EXPECT_EQ(Sorted(ftp_.FileNames()), (Lines{"Gamma.TXT", "alpha.txt", "beta.txt", "notes.log"}));
    EXPECT_EQ(ftp_.DirNames(), Lines{"sub"});
    // One copy serves both begin and end, so the position is computed within a single list, in the
    // unsorted order that the sizes share.
    const Lines names = ftp_.FileNames();
    auto beta = std::find(names.begin(), names.end(), "beta.txt") - names.begin();
    // Names, sizes, dates and links are parallel lists: the same index stands for the same file in
    // each.
    EXPECT_EQ(ftp_.FileSizes()[beta], "1234");
    EXPECT_EQ(ftp_.FileDates().size(), ftp_.FileNames().size());
    // One entry for each of the four files, empty because none of them is a link. The folder "sub"
    // has no entry here.
    EXPECT_EQ(ftp_.FileLinks(), Lines(4, ""));
    EXPECT_EQ(successes, 1);
    EXPECT_FALSE(ftp_.RetrievingList);

    std::string saved = folder_->RemoteDir();
    // RawListing holds lines without their line ends, and the saved file adds CR LF to each.
    for (const auto& line : ftp_.RawListing) EXPECT_NE(saved.find(line + "\r\n"), std::string::npos) << line;
    EXPECT_NE(saved.find("beta.txt\r\n"), std::string::npos) << saved;
}

TEST_P(ServerListRemote, KeepsOnlyNamesThatMatchTheMaskCaseSensitively) {
    if (GetParam() == FtpServerKind::Pyftpdlib) {
        // pyftpdlib takes the mask for a path: "550 No such file or directory."
        EXPECT_THROW(ftp_.ListRemote("*.txt"), FTPException);
        // The listing failed, so there is nothing to filter and the result lists stay empty.
        EXPECT_TRUE(ftp_.FileNames().empty());
    } else {
        ftp_.ListRemote("*.txt");
        // Gamma.TXT is left out because its ending differs in case.
        EXPECT_EQ(Sorted(ftp_.FileNames()), (Lines{"alpha.txt", "beta.txt"}));
        EXPECT_TRUE(ftp_.DirNames().empty());
    }
    // The mask goes to the server on every path, including the one that raised above.
    EXPECT_EQ(server_->receivedCommands("LIST").back(), "LIST *.txt");
}

TEST_P(ServerListRemote, AFileNameAsMaskListsThatFileOnly) {
    ftp_.ListRemote("beta.txt");
    EXPECT_EQ(ftp_.FileNames(), Lines{"beta.txt"});
    // Both outcomes are accepted, so the exception is swallowed on purpose. What counts is the
    // check after it: beta.txt from the listing before must be gone either way.
    try {
        ftp_.ListRemote("missing.txt");  // vsftpd lists nothing, the others answer 550
    } catch (const FTPException&) {
    }
    EXPECT_TRUE(ftp_.FileNames().empty());
}

TEST_P(ServerListRemote, ListsTheCurrentFolderAfterAChange) {
    ftp_.ChangeRemoteDir("sub");
    ftp_.ListRemote("");
    EXPECT_EQ(ftp_.FileNames(), Lines{"inner.txt"});
    EXPECT_TRUE(ftp_.DirNames().empty());
}

TEST_P(ServerListRemote, AnEmptyFolderSettlesUnixForTheNextListings) {
    ftp_.MakeRemoteDir("empty");
    ftp_.ChangeRemoteDir("empty");
    ftp_.ListRemote("");
    EXPECT_TRUE(ftp_.FileNames().empty());
    // An empty listing has no line to detect a type from, yet the type does not stay automatic:
    // Unix is the default.
    EXPECT_EQ(ftp_.ServerType, TFtpServerType::fstUnix);
    EXPECT_EQ(folder_->RemoteDir(), "");
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerListRemote, ::testing::ValuesIn(fixtures::AllFtpServerKinds()),
                         fixtures::FtpServerTestName);

class PeerListRemote : public testsupport::FakePeerSession {
protected:
    // Only the type is prepared here. The connection is made by Start, once the test has its
    // script.
    void SetUp() override { ftp_.ServerType = TFtpServerType::fstAuto; }
    ListingFolder folder_;
};

TEST_F(PeerListRemote, DosLinesSettleNtDos) {
    // A DOS line has date, time, then either <DIR> or a size, then the name. The third column
    // decides whether the name goes to DirNames or to FileNames.
    const std::string dos =
        "01-28-98  10:22AM       <DIR>          sub\r\n"
        "01-28-98  10:23AM                 1234 a.txt\r\n"
        "02-01-99  01:05PM                    7 b.log\r\n";
    Start([&](FakeFtpPeer& peer) {
        peer.expect("PORT *", "200 ok").expect("LIST", "150 Here").sendData(dos).reply("226 Done");
    });
    ftp_.ListRemote("");
    Finish();
    EXPECT_EQ(ftp_.ServerType, TFtpServerType::fstNtDos);
    EXPECT_EQ(ftp_.DirNames(), Lines{"sub"});
    EXPECT_EQ(ftp_.FileNames(), (Lines{"a.txt", "b.log"}));
    EXPECT_EQ(ftp_.FileSizes(), (Lines{"1234", "7"}));
    // The saved file repeats the listing byte for byte, including the column spacing that the
    // parser skips.
    EXPECT_EQ(folder_.RemoteDir(), dos);
}

TEST_F(PeerListRemote, NamesThatMatchOnlyWithoutCaseAreDropped) {
    Start([](FakeFtpPeer& peer) {
        peer.expect("PORT *", "200 ok")
            .expect("LIST *.txt", "150 Here")
            .sendData("total 2\r\n-rw-r--r-- 1 a a 5 Jan  1  2020 A.TXT\r\n-rw-r--r-- 1 a a 6 Jan  1  2020 b.txt\r\n")
            .reply("226 Done");
    });
    ftp_.ListRemote("*.txt");
    Finish();
    EXPECT_EQ(ftp_.FileNames(), Lines{"b.txt"});
    // The "total 2" line and both files, before any filter.
    EXPECT_EQ(ftp_.RawListing.size(), 3u) << "the raw lines keep what came";
}

TEST_F(PeerListRemote, AResetDataConnectionFailsTheListingAndLeavesTheListsEmpty) {
    Start([](FakeFtpPeer& peer) {
        peer.expect("PORT *", "200 ok")
            .expect("LIST", "150 Here")
            .sendDataThenReset("-rw-r--r-- 1 a a 5 Jan  1  2020 x.txt\r\n")
            .reply("426 Connection reset")
            .expect("CWD next", "250 ok");
    });
    EXPECT_THROW(ftp_.ListRemote(""), ESockError);
    EXPECT_TRUE(ftp_.FileNames().empty());
    EXPECT_FALSE(ftp_.TransferSocket);
    // The file is written although the listing failed.
    EXPECT_TRUE(folder_.RemoteDirExists());
    ftp_.ChangeRemoteDir("next");  // the listing's late reply is not taken for this one
    Finish();
}

TEST_F(PeerListRemote, AFailureReplyStillSavesAndDetects) {
    Start([](FakeFtpPeer& peer) { peer.expect("PORT *", "200 ok").expect("LIST nothing*", "550 No files"); });
    // The exception comes last: the type is settled and the empty file saved before it leaves
    // ListRemote.
    EXPECT_THROW(ftp_.ListRemote("nothing*"), FTPException);
    EXPECT_EQ(ftp_.ServerType, TFtpServerType::fstUnix);
    EXPECT_TRUE(folder_.RemoteDirExists());
    EXPECT_EQ(folder_.RemoteDir(), "");
    Finish();
}

TEST_F(PeerListRemote, ATimeOutKeepsTheRawLinesButParsesNothing) {
    Start([](FakeFtpPeer& peer) {
        peer.expect("PORT *", "200 ok")
            .expect("LIST", "150 Here")
            .sendDataThenHold("-rw-r--r-- 1 a a 5 Jan  1  2020 x.txt\r\n-rw-r--r-- 1 a a 5 Jan  1  2020 y")
            .reply("226 Done");
    });
    int successes = 0;
    ftp_.OnSuccess = [&](TCmdType type) { successes += type == ctList; };
    auto timer = ftp_.Pump().startTimer(platform::Millis(200), [&] { ftp_.ForceTimeout(); });
    // No exception here, although the same time-out makes a file download raise EAbortError. The
    // listing even counts as a success below.
    ftp_.ListRemote("");
    ftp_.Pump().stopTimer(timer);
    EXPECT_TRUE(ftp_.FileNames().empty());
    // Only the complete line is saved and the cut-off one is dropped, while the parsed lists stay
    // empty altogether.
    EXPECT_EQ(folder_.RemoteDir(), "-rw-r--r-- 1 a a 5 Jan  1  2020 x.txt\r\n");
    EXPECT_EQ(successes, 1);
    Finish();
}

TEST_F(PeerListRemote, AnUnwritableRemoteDirLeavesTheListsWholeAndSaysWhy) {
    Start([](FakeFtpPeer& peer) {
        peer.expect("PORT *", "200 ok")
            .expect("LIST", "150 Here")
            .sendData("-rw-r--r-- 1 a a 5 Jan  1  2020 x.txt\r\n")
            .reply("226 Done");
    });
    // Replaces the name set by folder_. The folder does not exist, so the file cannot be created,
    // but that ends in a status and not in an exception.
    TNMFTP::RemoteDirFile = "/nonexistent-folder/Remote.dir";
    ftp_.ListRemote("");
    Finish();
    EXPECT_EQ(ftp_.FileNames(), Lines{"x.txt"});
    EXPECT_TRUE(events_.anyStatusHolds("/nonexistent-folder/Remote.dir")) << ::testing::PrintToString(events_.statuses);
}

// The rule becomes part of the test's name, so it may hold only letters, digits and underscores.
struct EndlessRow {
    const char* rule;
    std::string line;
    ListingLimits limits;
    std::string status;
};

// The limits are bytes, then lines, and each row puts the other bound out of reach. In the first,
// 20000 lines of 39 bytes are 780000 bytes, far below 2^30. In the second no line ever ends, so
// only the 2^20 = 1048576 bytes can stop it.
const EndlessRow kEndlessRows[] = {
    {"TooManyLines", "-rw-r--r-- 1 a a 5 Jan  1  2020 x.txt\r\n", {std::size_t{1} << 30, 20000},
     "Listing dropped: it has more than 20000 lines"},
    {"TooManyBytesInALineThatNeverEnds", "x", {std::size_t{1} << 20, 10'000'000},
     "Listing dropped: it is longer than 1048576 bytes"},
};

// PeerListRemote already derives from the test base class, so the parameter comes from
// WithParamInterface. TestWithParam would bring in that base a second time.
class EndlessListing : public PeerListRemote, public ::testing::WithParamInterface<EndlessRow> {};

TEST_P(EndlessListing, EndsAtItsBoundWithAStatusAndDropsWhatCame) {
    Start([](FakeFtpPeer& peer) {
        peer.expect("PORT *", "200 ok")
            .expect("LIST", "150 Here")
            .sendEndlessData(GetParam().line)
            .reply("426 Connection closed; transfer aborted")
            .expect("CWD next", "250 ok");
    });
    // Has to be set before the call, since the server never stops sending and only the bound ends
    // the listing.
    ftp_.ListingLimit = GetParam().limits;
    int items = 0, successes = 0;
    ftp_.OnListItem = [&](const std::string&) { ++items; };
    ftp_.OnSuccess = [&](TCmdType) { ++successes; };
    // The error is raised after everything has been dropped: unlike a time-out, which keeps the
    // raw lines, this leaves RawListing and the saved file empty and reports no items.
    EXPECT_THROW(ftp_.ListRemote(""), EListingTooLong);
    EXPECT_TRUE(events_.anyStatusHolds(GetParam().status)) << ::testing::PrintToString(events_.statuses);
    EXPECT_TRUE(ftp_.RawListing.empty());
    EXPECT_TRUE(ftp_.FileNames().empty());
    EXPECT_EQ(items, 0);
    EXPECT_EQ(successes, 0);
    EXPECT_FALSE(ftp_.TransferSocket);
    EXPECT_EQ(folder_.RemoteDir(), "");
    ftp_.ChangeRemoteDir("next");  // the listing's late reply is not taken for this one
    Finish();
}

INSTANTIATE_TEST_SUITE_P(Rows, EndlessListing, ::testing::ValuesIn(kEndlessRows),
                         [](const auto& info) { return std::string(info.param.rule); });

TEST_F(PeerListRemote, ListingAboveTheBoundIntoMemoryFailsToo) {
    Start([](FakeFtpPeer& peer) {
        peer.expect("PORT *", "200 ok")
            .expect("NLST", "150 Here")
            .sendEndlessData("name\r\n")
            .reply("426 Connection closed; transfer aborted")
            .expect("CWD next", "250 ok");
    });
    // The same limit guards a listing that is returned as text. At six bytes a line, 100000 bytes
    // are passed in the 16667th line.
    ftp_.ListingLimit.bytes = 100000;
    EXPECT_THROW((void)ftp_.Nlist(""), EListingTooLong);
    ftp_.ChangeRemoteDir("next");
    Finish();
}

TEST(ListRemote, WithoutAConnectionRaisesAndLeavesRemoteDirAlone) {
    TNMFTP ftp;
    ListingFolder folder;
    // A leftover entry from an earlier listing. It must be gone afterwards, so the lists are
    // cleared even when the missing connection stops the call.
    ftp.Files = {{"old", "1", "", ""}};
    try {
        ftp.ListRemote("");
        FAIL() << "no connection";
    } catch (const platform::Exception& error) {
        EXPECT_STREQ(error.what(), "Not Connected");
    }
    EXPECT_TRUE(ftp.FileNames().empty());
    // The folder is new, so a file in it could come only from this call. A listing that never
    // started must not replace a saved one.
    EXPECT_FALSE(folder.RemoteDirExists());
    // The flag must not stay set after the exception, or the client would look busy with a
    // listing.
    EXPECT_FALSE(ftp.RetrievingList);
}

}  // namespace
