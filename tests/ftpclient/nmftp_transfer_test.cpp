// File transfers against real servers: vsftpd, pyftpdlib and proftpd run the same tests, and
// every file is compared by a hash of its content.
#include "fixtures/file_size_limit.h"
#include "fixtures/ftp_server.h"
#include "ftp_support.h"
#include "test_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

using fixtures::FtpServer;
using fixtures::FtpServerKind;
using ftpclient::EAbortError;
using ftpclient::FTPException;
using ftpclient::TNMFTP;
using testsupport::ContentHash;
using testsupport::FtpEvents;
using testsupport::Pattern;
using testsupport::ReadFile;
using testsupport::WriteFile;
using Lines = std::vector<std::string>;

namespace {

// One more than an unsigned 32-bit number can hold, so a size or offset kept in 32 bits turns this
// into 0. The LL makes the whole product 64-bit; in plain int it would overflow.
constexpr std::int64_t FourGiB = 4LL * 1024 * 1024 * 1024;

// Matches a whole line exactly, so an extra argument or a trailing character in a logged command
// counts as absent. AnyStartsWith is for commands whose end varies.
bool Holds(const Lines& lines, const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

// rfind with start position 0 can match only at index 0, so this is a prefix test that does not
// search the rest of the line.
bool AnyStartsWith(const Lines& lines, const std::string& prefix) {
    for (const auto& line : lines)
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

// Writes `bytes` at `offset` of a file, which grows sparsely up to there.
void WriteAt(const std::string& path, std::int64_t offset, const std::string& bytes) {
    // There is no O_TRUNC: an existing file keeps its bytes, which lets the 4 GiB test lengthen a
    // file it already has.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    // The ASSERT macros return from the function they stand in, so they need one that returns
    // void, and a failure here ends this helper but not the calling test.
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// Reports failure through its result instead of an assertion: a file that can't be opened or read
// gives "", and one that ends early gives fewer than `count` bytes. The caller's comparison with
// the expected text then fails.
std::string ReadAt(const std::string& path, std::int64_t offset, std::size_t count) {
    std::string bytes(count, '\0');
    int fd = ::open(path.c_str(), O_RDONLY);
    ssize_t got = fd >= 0 ? pread(fd, bytes.data(), count, offset) : -1;
    if (fd >= 0) ::close(fd);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

// GoogleTest builds a new fixture for each test and each server kind, so a test starts with its
// own server, an own local folder and a logged-in client in binary mode.
class TransferTest : public ::testing::TestWithParam<FtpServerKind> {
protected:
    void SetUp() override {
        server_ = std::make_unique<FtpServer>(GetParam());
        // Attached before Connect, so that the events of connecting are recorded as well.
        events_.attach(ftp_);
        testsupport::PointAt(ftp_, server_->host(), server_->port(), server_->user(), server_->password());
        ftp_.Connect();
        // Type 2 is binary, which the content hashes rely on; the ASCII test switches to 1 and
        // back.
        ftp_.SetTransferType(2);
    }
    void TearDown() override {
        // Several tests disconnect themselves before they read the server's command log, so the
        // connection may already be gone here.
        if (ftp_.IsConnected()) ftp_.Disconnect();
    }
    std::string Local(const std::string& name) const { return dir_.path(name); }
    // The file's path inside the server's root folder, for tests that reach into the file itself,
    // past the FTP connection.
    std::string Served(const std::string& name) const { return (server_->root() / name).string(); }

    // Members are destroyed in reverse order: the client goes first, while the event log it
    // reports to, the server and the folder still exist. Keep ftp_ last.
    testsupport::TempDir dir_;
    std::unique_ptr<FtpServer> server_;
    FtpEvents events_;
    TNMFTP ftp_;
};

TEST_P(TransferTest, DownloadsAFileWhole) {
    // 3145728 + 123 = 3145851 bytes, so the download can't end on a round block size and its last
    // piece is a short one.
    std::string content = Pattern(3 * 1024 * 1024 + 123, 3);
    server_->writeFile("data.bin", content);
    ftp_.RetrieveFile("data.bin", Local("data.bin"));
    EXPECT_EQ(ContentHash(ReadFile(Local("data.bin"))), ContentHash(content));
    // TransferTotal keeps the size after the transfer, while the running state below (socket, file
    // name, byte count) is back to empty.
    EXPECT_EQ(ftp_.TransferTotal, static_cast<std::int64_t>(content.size()));
    EXPECT_FALSE(ftp_.TransferSocket) << "the data connection is released";
    EXPECT_EQ(ftp_.TransferFileName, "");
    EXPECT_EQ(ftp_.BytesReceived(), 0);
    EXPECT_TRUE(events_.saw("status:RETR data.bin"));
    EXPECT_TRUE(events_.saw("status:Received " + std::to_string(content.size()) + " Bytes"));
    // Only the last event is taken: success has to come after everything else the download
    // reports.
    Lines tail(events_.order.end() - 1, events_.order.end());
    EXPECT_EQ(tail, Lines{"success:8"});
    EXPECT_TRUE(events_.saw("start"));
    EXPECT_TRUE(events_.saw("stop"));
    EXPECT_GT(events_.packets, 0);
    // Tests that look at the command log first end the session and then ask for the commands with
    // "QUIT".
    ftp_.Disconnect();
    Lines commands = server_->receivedCommands("QUIT");
    // In active mode the client listens and names its address to the server, four address parts
    // and two port bytes separated by commas. The port differs from run to run, so only the
    // address part is compared.
    EXPECT_TRUE(AnyStartsWith(commands, "PORT 127,0,0,1,"));
    EXPECT_TRUE(Holds(commands, "RETR data.bin"));
}

TEST_P(TransferTest, UploadsAFileWhole) {
    std::string content = Pattern(2 * 1024 * 1024 + 77, 4);
    WriteFile(Local("up.bin"), content);
    ftp_.StoreFile(Local("up.bin"), "up.bin");
    EXPECT_EQ(ContentHash(server_->readFile("up.bin")), ContentHash(content));
    // An upload reports success with 9, a download with 8, and here too it is the last event.
    EXPECT_EQ(events_.order.back(), "success:9");
    EXPECT_TRUE(events_.saw("start"));
    EXPECT_TRUE(events_.saw("stop"));
    EXPECT_GT(events_.packets, 0);
}

TEST_P(TransferTest, AnEmptyRemoteNameUploadsUnderTheLocalFileName) {
    WriteFile(Local("named.txt"), "by its own name");
    // With no remote name, only the last part of the local path names the file on the server; the
    // folder is left off, although the status text shows it.
    ftp_.StoreFile(Local("named.txt"), "");
    EXPECT_EQ(server_->readFile("named.txt"), "by its own name");
    EXPECT_TRUE(events_.saw("status:STOR " + Local("named.txt"))) << "the status names the whole local path";
}

TEST_P(TransferTest, UploadsAnEmptyFile) {
    WriteFile(Local("empty"), "");
    ftp_.StoreFile(Local("empty"), "empty");
    // Existence is checked on its own, because an empty upload leaves no byte behind that could
    // prove the file was stored.
    EXPECT_TRUE(server_->exists("empty"));
    EXPECT_EQ(server_->readFile("empty"), "");
}

TEST_P(TransferTest, AppendStoreAddsToTheRemoteFile) {
    server_->writeFile("log.txt", "first,");
    WriteFile(Local("more.txt"), "second");
    ftp_.AppendStore(Local("more.txt"), "log.txt");
    EXPECT_EQ(server_->readFile("log.txt"), "first,second");
}

TEST_P(TransferTest, ResumeStoreSendsTheRestAndRemovesItsCopy) {
    std::string content = Pattern(300000, 5);
    server_->writeFile("big.bin", content.substr(0, 100000));
    WriteFile(Local("big.bin"), content);
    // The last argument is the number of bytes the server already holds. The remaining 200000 of
    // 300000 go out with APPE, which adds them to the end, so a wrong offset would repeat or lose
    // bytes and change the hash.
    ftp_.ResumeStore(Local("big.bin"), "big.bin", 100000);
    EXPECT_EQ(ContentHash(server_->readFile("big.bin")), ContentHash(content));
    // No file with the $TMP$ ending may stay beside the local one after the upload.
    EXPECT_FALSE(std::filesystem::exists(Local("big.bin$TMP$")));
    ftp_.Disconnect();
    EXPECT_TRUE(Holds(server_->receivedCommands("QUIT"), "APPE big.bin"));
}

TEST_P(TransferTest, ResumeRetrieveFetchesTheRest) {
    std::string content = Pattern(500000, 6);
    server_->writeFile("part.bin", content);
    WriteFile(Local("part.bin"), content.substr(0, 123456));
    // No offset is passed: it comes from the size of the local file. With 123456 bytes present the
    // client sends REST 123456, then RETR, and fetches the other 376544.
    ftp_.ResumeRetrieve("part.bin", Local("part.bin"));
    EXPECT_EQ(ContentHash(ReadFile(Local("part.bin"))), ContentHash(content));
    ftp_.Disconnect();
    Lines commands = server_->receivedCommands("QUIT");
    EXPECT_TRUE(Holds(commands, "REST 123456"));
    EXPECT_TRUE(Holds(commands, "RETR part.bin"));
}

TEST_P(TransferTest, AppendRetrieveAddsTheWholeFile) {
    server_->writeFile("tail.txt", "remote part");
    WriteFile(Local("joined.txt"), "local part, ");
    // Unlike ResumeRetrieve, the local length is not used as an offset: the whole remote file
    // lands behind what the local file holds.
    ftp_.AppendRetrieve("tail.txt", Local("joined.txt"));
    EXPECT_EQ(ReadFile(Local("joined.txt")), "local part, remote part");
}

TEST_P(TransferTest, AMissingRemoteFileFailsWithTheServersReply) {
    try {
        ftp_.RetrieveFile("missing.bin", Local("missing.bin"));
        FAIL();
    } catch (const FTPException& e) {
        // The exception's text is the server's reply, so it starts with the reply number, 550 for
        // a file that is not available.
        EXPECT_EQ(std::string(e.what()).substr(0, 3), "550") << e.what();
    }
    EXPECT_FALSE(events_.saw("start")) << "no data connection was accepted";
    EXPECT_FALSE(ftp_.TransferSocket);
    // A refused download must not leave an empty local file that looks like a result.
    EXPECT_FALSE(std::filesystem::exists(Local("missing.bin")));
    // Asking for the folder is a full exchange on the control connection, so the right answer
    // shows that replies still match their commands.
    EXPECT_EQ(ftp_.RemoteCurrentDir(), "/") << "the connection goes on";
}

TEST_P(TransferTest, AMissingLocalFileFailsBeforeAnythingIsSent) {
    EXPECT_THROW(ftp_.StoreFile(Local("missing"), "x"), platform::EFOpenError);
    // AppendRetrieve needs an existing local file to add to, so a missing one fails like a missing
    // upload source. The local file is opened before any transfer command goes out, as the log
    // below confirms.
    EXPECT_THROW(ftp_.AppendRetrieve("x", Local("missing")), platform::EFOpenError);
    EXPECT_FALSE(ftp_.TransferSocket);
    EXPECT_EQ(ftp_.TransferFileName, "");
    ftp_.Disconnect();
    Lines commands = server_->receivedCommands("QUIT");
    EXPECT_FALSE(AnyStartsWith(commands, "STOR"));
    EXPECT_FALSE(AnyStartsWith(commands, "RETR"));
}

TEST_P(TransferTest, SizesAndOffsetsPast4GiB) {
    std::string tail = Pattern(1000, 8);
    server_->writeFile("huge.bin", "");
    WriteAt(Served("huge.bin"), FourGiB, tail);
    WriteFile(Local("huge.bin"), "");
    // Resizing makes a local file of 4 GiB of zeros without writing them. The remote file has the
    // same length before its tail, so resuming starts at 4294967296 and transfers only 1000 bytes.
    std::filesystem::resize_file(Local("huge.bin"), FourGiB);
    ftp_.ResumeRetrieve("huge.bin", Local("huge.bin"));
    EXPECT_EQ(std::filesystem::file_size(Local("huge.bin")), static_cast<std::uintmax_t>(FourGiB + 1000));
    EXPECT_EQ(ReadAt(Local("huge.bin"), FourGiB, 1000), tail);
    EXPECT_EQ(ftp_.QuerySize("huge.bin"), FourGiB + 1000);

    std::string upTail = Pattern(777, 9);
    // The same two files now serve the other direction: the local one grows by 777 bytes beyond
    // the 4294968296 that the server holds, and only those 777 are to be sent.
    WriteAt(Local("huge.bin"), FourGiB + 1000, upTail);
    ftp_.ResumeStore(Local("huge.bin"), "huge.bin", FourGiB + 1000);
    EXPECT_EQ(ReadAt(Served("huge.bin"), FourGiB + 1000, 777), upTail);
    ftp_.Disconnect();
    EXPECT_TRUE(Holds(server_->receivedCommands("QUIT"), "REST 4294967296"));
}

TEST_P(TransferTest, AbortEndsTheDownloadAndTheConnectionGoesOn) {
    // 64 MiB leaves most of the file outstanding when the handler aborts just past 1 MiB.
    std::string content = Pattern(64 * 1024 * 1024, 10);
    server_->writeFile("long.bin", content);
    // The handler runs inside RetrieveFile, so the abort arrives in the middle of the transfer, on
    // the test's own call stack.
    ftp_.OnPacketRecvd = [&](ftpclient::TPowersock&) {
        if (ftp_.BytesReceived() > 1024 * 1024) ftp_.AbortData();
    };
    try {
        ftp_.RetrieveFile("long.bin", Local("long.bin"));
        FAIL() << "an aborted download counted as complete";
    } catch (const EAbortError& e) {
        // The text speaks of a send, yet it is also what an aborted download reports.
        EXPECT_STREQ(e.what(), "Socket send aborted");
    }
    auto partial = std::filesystem::file_size(Local("long.bin"));
    EXPECT_GT(partial, 0u);
    EXPECT_LT(partial, content.size()) << "the partial file stays as written";
    // Without this, the complete download at the end would be aborted past 1 MiB as well.
    ftp_.OnPacketRecvd = nullptr;
    ftp_.ExecuteCommand("NOOP");
    // Dividing by 100 keeps the reply's class: 200 gives 2. A late 426 from the aborted transfer,
    // taken for the answer to NOOP, would give 4.
    EXPECT_EQ(ftp_.ReplyCode / 100, 2) << "the next command gets its own reply: " << ftp_.ReplyText;
    ftp_.RetrieveFile("long.bin", Local("long.bin"));
    EXPECT_EQ(ContentHash(ReadFile(Local("long.bin"))), ContentHash(content));
}

TEST_P(TransferTest, AWatchdogTimeOutDoesNotPoisonTheNextUpload) {
    std::string content = Pattern(32 * 1024 * 1024, 11);
    server_->writeFile("long.bin", content);
    ftp_.OnPacketRecvd = [&](ftpclient::TPowersock&) {
        // Raises the time-out flag by hand in mid-transfer, so the test need not wait for a real
        // one. The download ends with the same exception type as an abort.
        if (ftp_.BytesReceived() > 1024 * 1024) ftp_.ForceTimeout();
    };
    EXPECT_THROW(ftp_.RetrieveFile("long.bin", Local("long.bin")), EAbortError);
    EXPECT_TRUE(ftp_.TimedOut);
    ftp_.OnPacketRecvd = nullptr;

    std::string upload = Pattern(200000, 12);
    WriteFile(Local("after.bin"), upload);
    // There is no new Connect before this upload, so nothing but the transfer itself can deal with
    // the flag the time-out left set.
    ftp_.StoreFile(Local("after.bin"), "after.bin");
    EXPECT_EQ(ContentHash(server_->readFile("after.bin")), ContentHash(upload)) << "not cut to nothing";
    ftp_.AppendStore(Local("after.bin"), "after.bin");
    EXPECT_EQ(server_->readFile("after.bin").size(), 2 * upload.size());
}

// Uploads go from the file to the socket inside the kernel; each piece still counts and fires
// its packet event, and the server gets every byte, also at an offset and when appending.
TEST_P(TransferTest, UploadedPiecesAreCountedAndArriveWhole) {
    std::string content = Pattern(5 * 1024 * 1024 + 333, 14);
    WriteFile(Local("pieces.bin"), content);
    std::int64_t lastCount = 0;
    bool growing = true;
    ftp_.OnPacketSent = [&](ftpclient::TPowersock&) {
        // Once false, `growing` stays false, so a single event whose count did not rise fails the
        // test.
        growing = growing && ftp_.BytesSent() > lastCount;
        lastCount = ftp_.BytesSent();
    };
    ftp_.StoreFile(Local("pieces.bin"), "pieces.bin");
    // Both results are checked here because the uploads below run through the same handler and
    // change them.
    EXPECT_TRUE(growing);
    EXPECT_EQ(lastCount, static_cast<std::int64_t>(content.size()));
    EXPECT_EQ(ContentHash(server_->readFile("pieces.bin")), ContentHash(content));
    ftp_.AppendStore(Local("pieces.bin"), "pieces.bin");
    EXPECT_EQ(ContentHash(server_->readFile("pieces.bin")), ContentHash(content + content));
    server_->writeFile("tail.bin", content.substr(0, 1234567));
    // The server holds 1234567 of the 5243213 bytes, so the remaining 4008646 go out, starting at
    // an offset inside the local file.
    ftp_.ResumeStore(Local("pieces.bin"), "tail.bin", 1234567);
    EXPECT_EQ(ContentHash(server_->readFile("tail.bin")), ContentHash(content));
}

TEST_P(TransferTest, AbortEndsTheUploadAndTheConnectionGoesOn) {
    std::string content = Pattern(64 * 1024 * 1024, 15);
    WriteFile(Local("long.bin"), content);
    ftp_.OnPacketSent = [&](ftpclient::TPowersock&) {
        if (ftp_.BytesSent() > 1024 * 1024) ftp_.AbortData();
    };
    try {
        ftp_.StoreFile(Local("long.bin"), "long.bin");
        FAIL() << "an aborted upload counted as complete";
    } catch (const platform::Exception& e) {
        // An aborted upload reports a general failure text, not the "Socket send aborted" of a
        // download.
        EXPECT_STREQ(e.what(), "Transfer failed...");
    }
    ftp_.OnPacketSent = nullptr;
    ftp_.ExecuteCommand("NOOP");
    EXPECT_EQ(ftp_.ReplyCode / 100, 2) << "the next command gets its own reply: " << ftp_.ReplyText;
}

// The client sends the file's bytes as they are in either type; what the server makes of an
// ASCII upload is its own conversion of those bytes (vsftpd stores them unchanged unless told).
TEST_P(TransferTest, AsciiUploadsAreConvertedByTheServerAsBefore) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\r\n";
    WriteFile(Local("text.txt"), text);
    ftp_.SetTransferType(1);
    ftp_.StoreFile(Local("text.txt"), "text.txt");
    std::string unix = text;
    // Erasing moves the next character to index `at`, so the search goes on from the same index:
    // "a\r\nb" becomes "a\nb" and continues at 1.
    for (std::size_t at = unix.find('\r'); at != std::string::npos; at = unix.find('\r', at)) unix.erase(at, 1);
    EXPECT_EQ(ContentHash(server_->readFile("text.txt")),
              ContentHash(GetParam() == FtpServerKind::Vsftpd ? text : unix));
    // In binary type all servers must store the CR LF pairs as sent, so here one expectation fits
    // every kind.
    ftp_.SetTransferType(2);
    ftp_.StoreFile(Local("text.txt"), "binary.txt");
    EXPECT_EQ(ContentHash(server_->readFile("binary.txt")), ContentHash(text));
}

// A local write that fails part way (the file-size limit here, as a full disk would).
TEST_P(TransferTest, AFailedLocalWriteFailsTheDownloadWithItsReason) {
    // Written before the limit exists, since the limit of 65536 bytes would stop this 1 MiB file
    // too.
    server_->writeFile("data.bin", Pattern(1024 * 1024, 13));
    try {
        // The limit lives only inside the try block. It is gone before the catch runs, so the
        // checks that follow work without it.
        fixtures::FileSizeLimit limit(65536);
        ftp_.RetrieveFile("data.bin", Local("data.bin"));
        FAIL() << "the data went nowhere and the download succeeded";
    } catch (const platform::EWriteError& e) {
        // The message has to carry the system's own reason for the failed write, not just say that
        // writing failed.
        EXPECT_NE(std::string(e.what()).find("File too large"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(events_.saw("success:8"));
    ftp_.ExecuteCommand("NOOP");
    EXPECT_EQ(ftp_.ReplyCode / 100, 2) << ftp_.ReplyText;
}

TEST_P(TransferTest, ListingsArriveInMemory) {
    server_->writeFile("a.txt", "a");
    server_->writeFile("b.txt", "bb");
    std::string names = ftp_.Nlist("");
    EXPECT_NE(names.find("a.txt"), std::string::npos) << names;
    EXPECT_NE(names.find("b.txt"), std::string::npos) << names;
    std::string listing = ftp_.List("");
    EXPECT_NE(listing.find("b.txt"), std::string::npos) << listing;
    // The total belongs to the latest transfer, so it matches the List text and no longer the
    // Nlist one.
    EXPECT_EQ(ftp_.TransferTotal, static_cast<std::int64_t>(listing.size()));
    EXPECT_TRUE(events_.saw("status:LIST "));
    EXPECT_FALSE(ftp_.TransferSocket);
}

TEST_P(TransferTest, DirectoryCommandsWork) {
    ftp_.MakeRemoteDir("sub");
    ftp_.ChangeRemoteDir("sub");
    EXPECT_EQ(ftp_.RemoteCurrentDir(), "/sub");
    WriteFile(Local("x.txt"), "x");
    ftp_.StoreFile(Local("x.txt"), "x.txt");
    ftp_.RenameRemote("x.txt", "y.txt");
    // The upload used a bare name after the change of folder, so the file must turn up under sub/
    // in the server's root.
    EXPECT_EQ(server_->readFile("sub/y.txt"), "x");
    ftp_.DeleteRemote("y.txt");
    EXPECT_FALSE(server_->exists("sub/y.txt"));
    // Back to the root first: "sub" in the next command is relative to the current folder, and the
    // folder to be removed should not be the current one. It is empty by now, which RMD needs.
    ftp_.ChangeRemoteDir("/");
    ftp_.ExecuteCommand("RMD sub");
    EXPECT_FALSE(server_->exists("sub"));
}

// A quote in a folder name goes to the server as it is, and the 257 reply that doubles it
// gives the whole name back.
TEST_P(TransferTest, FolderNamesWithAQuoteAreSentAsTheyAreAndReadWhole) {
    ftp_.MakeRemoteDir("q\"dir");
    ftp_.ChangeRemoteDir("q\"dir");
    // The reply holds the name as "/q""dir". Ending at the first quote would give /q, and not
    // joining the pair would give /q""dir.
    EXPECT_EQ(ftp_.RemoteCurrentDir(), "/q\"dir");
    ftp_.MakeRemoteDir("in\"ner");
    ftp_.ChangeRemoteDir("/q\"dir/in\"ner");
    EXPECT_EQ(ftp_.RemoteCurrentDir(), "/q\"dir/in\"ner");
    WriteFile(Local("x.txt"), "x");
    ftp_.StoreFile(Local("x.txt"), "x\"y.txt");
    EXPECT_EQ(server_->readFile("q\"dir/in\"ner/x\"y.txt"), "x");
    ftp_.DeleteRemote("x\"y.txt");
    EXPECT_FALSE(server_->exists("q\"dir/in\"ner/x\"y.txt"));
    // Leaves the inner folder before removing it; its only file was deleted above.
    ftp_.ChangeRemoteDir("..");
    ftp_.ExecuteCommand("RMD in\"ner");
    EXPECT_FALSE(server_->exists("q\"dir/in\"ner"));
    EXPECT_TRUE(server_->exists("q\"dir"));
    ftp_.Disconnect();
    Lines commands = server_->receivedCommands("QUIT");
    // The quotes must appear once in the commands. Doubling belongs to the 257 reply only, and a
    // client that doubled them here would name another folder.
    for (const char* sent : {"MKD q\"dir", "CWD q\"dir", "MKD in\"ner", "CWD /q\"dir/in\"ner", "STOR x\"y.txt",
                             "DELE x\"y.txt", "RMD in\"ner"})
        EXPECT_TRUE(Holds(commands, sent)) << sent;
}

// Runs each test above once for every server kind, with the kind in the test's name so a failure
// shows which server it was.
INSTANTIATE_TEST_SUITE_P(Servers, TransferTest, ::testing::ValuesIn(fixtures::AllFtpServerKinds()),
                         fixtures::FtpServerTestName);

}  // namespace
