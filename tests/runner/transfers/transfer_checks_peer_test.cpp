// Runs of `halcrest /hide` against the scripted fake peer for what the client decides on its
// own: which TYPE commands reach the server, and downloads that end shorter than the size the
// server announced before them.
#include "runner/transfers/transfer_run_support.h"

#include <gtest/gtest.h>

namespace transfertest {
namespace {

// Queues the peer's answers first, then runs a script, and last compares the commands the peer
// got, the log and the files on disk. Answers are queued in the order in which the client is to
// send its commands, so SizedRetrieve and the expect calls around it have to stand in script
// order. Commands() gives the transcript in a form that can be compared whole. DownloadLength runs
// one test body of the same kind over rows of announced and sent sizes.
class TransferChecks : public PeerRun {
protected:
    Lines Run(const std::string& body) { return RunLog(body); }
    // SIZE with its answer, the download's own TYPE when it differs from SIZE's TYPE I, then
    // PORT, RETR and the data with the final reply.
    void SizedRetrieve(const std::string& name, std::size_t size, const std::string& bytes,
                       const std::string& typeAfterSize = "") {
        peer_.expect("SIZE " + name, "213 " + std::to_string(size));
        if (!typeAfterSize.empty()) peer_.expect(typeAfterSize, "200 OK");
        peer_.expect("PORT *", "200 OK").expect("RETR " + name, "150 Sending").sendData(bytes).reply("226 Done");
    }
    // The commands the peer got, without PORT, whose port numbers change from run to run.
    Lines Commands() const {
        Lines commands;
        // With start position 0, rfind can match only at the beginning of the line, so this is a
        // prefix test.
        for (const std::string& line : peer_.transcript())
            if (line.rfind("PORT ", 0) != 0) commands.push_back(line);
        return commands;
    }
};

TEST_F(TransferChecks, TypeIsSentOnlyWhenTheServerHasAnotherOne) {
    peer_.expect("TYPE I", "200 Binary");
    SizedRetrieve("a.bin", 1, "a");
    SizedRetrieve("b.bin", 1, "b");
    // SIZE goes under TYPE I; the download then goes in the script's ASCII mode.
    peer_.expect("TYPE A", "200 ASCII").expect("TYPE I", "200 Binary");
    SizedRetrieve("c.txt", 1, "c", "TYPE A");
    peer_.expect("TYPE I", "504 Not now");
    peer_.expect("TYPE I", "200 Binary");
    SizedRetrieve("d.bin", 1, "d");
    SizedRetrieve("e.bin", 1, "e");
    peer_.expect("QUIT", "221 Bye").closeControl();
    ExpectLogin();
    peer_.expect("TYPE I", "200 Binary");
    SizedRetrieve("f.bin", 1, "f");
    Lines log = Run("GET a.bin\r\nGET b.bin\r\nASCII\r\nGET c.txt\r\nBINARY\r\n" + ShowSuccess("binary") +
                    "GET d.bin\r\nBINARY\r\nGET e.bin\r\nDISCONNECT\r\nCONNECT\r\nGET f.bin\r\n" + ShowSuccess("f"));
    const Lines login{"USER anna", "PASS secret", "PWD"};
    const Lines first{"TYPE I",     "SIZE a.bin", "RETR a.bin", "SIZE b.bin", "RETR b.bin", "TYPE A",
                      "TYPE I",     "SIZE c.txt", "TYPE A",     "RETR c.txt", "TYPE I",     "TYPE I",
                      "SIZE d.bin", "RETR d.bin", "SIZE e.bin", "RETR e.bin", "QUIT"};
    // The script has no DISCONNECT after f.bin; this QUIT comes from the end of the run.
    const Lines second{"TYPE I", "SIZE f.bin", "RETR f.bin", "QUIT"};
    // The whole sequence is compared, so one TYPE too many or too few at any place fails the test.
    EXPECT_EQ(Commands(), login + first + login + second);
    EXPECT_NE(std::find(log.begin(), log.end(), " PROXYUSER=binary False"), log.end()) << "the refused TYPE failed";
    EXPECT_NE(std::find(log.begin(), log.end(), " PROXYUSER=f True"), log.end());
    // Each file holds one byte, the first letter of its own name, so data stored under the wrong
    // name would show.
    for (const char* name : {"a.bin", "b.bin", "c.txt", "d.bin", "e.bin", "f.bin"})
        EXPECT_EQ(fixtures::ReadFileBytes(work_.path() / name), std::string(1, name[0])) << name;
}

struct LengthCase {
    const char* rule;
    const char* mode;        // "BINARY" or "ASCII"
    std::size_t announced;   // the SIZE answer
    std::size_t sent;        // the bytes that come before 226
    bool succeeds;
};

// PeerRun already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base a second time.
class DownloadLength : public TransferChecks, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(DownloadLength, ABinaryDownloadShorterThanItsSizeFails) {
    const LengthCase& row = GetParam();
    const std::string bytes = testsupport::Pattern(row.sent, 7);
    const bool ascii = std::string(row.mode) == "ASCII";
    peer_.expect(ascii ? "TYPE A" : "TYPE I", "200 OK");
    if (ascii) peer_.expect("TYPE I", "200 OK");
    SizedRetrieve("data.bin", row.announced, bytes, ascii ? "TYPE A" : "");
    Lines log = Run(std::string(row.mode) + "\r\nGET data.bin\r\n" + ShowSuccess("got"));
    const std::string incomplete = "   ---> Download incomplete: received " + std::to_string(row.sent) + " of " +
                                   std::to_string(row.announced) + " bytes";
    const bool logged = std::find(log.begin(), log.end(), incomplete) != log.end();
    // The line must also be absent from rows that succeed, such as 12000 bytes received of 10000
    // announced.
    EXPECT_EQ(logged, !row.succeeds);
    EXPECT_NE(std::find(log.begin(), log.end(), std::string(" PROXYUSER=got ") + (row.succeeds ? "True" : "False")),
              log.end());
    EXPECT_EQ(HashOf(work_.path() / "data.bin"), HashOf(bytes)) << "what came stays on disk";
}

// Only fewer bytes than announced in BINARY mode fail. The ASCII row has the same 5000 of 10000 as
// the first one and succeeds, since changed line ends make the two counts incomparable. The rule
// becomes the test's name, so it may hold only letters, digits and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Rows, DownloadLength,
                         ::testing::Values(LengthCase{"ShortBinaryFails", "BINARY", 10000, 5000, false},
                                           LengthCase{"WholeBinarySucceeds", "BINARY", 10000, 10000, true},
                                           LengthCase{"GrownFileSucceeds", "BINARY", 10000, 12000, true},
                                           LengthCase{"AsciiIsNotCounted", "ASCII", 10000, 5000, true},
                                           LengthCase{"EmptyFileSucceeds", "BINARY", 0, 0, true}),
                         [](const auto& info) { return std::string(info.param.rule); });

TEST_F(TransferChecks, AShortDownloadIsCompletedByResumeGet) {
    const std::string whole = testsupport::Pattern(10000, 9);
    peer_.expect("TYPE I", "200 OK");
    SizedRetrieve("data.bin", whole.size(), whole.substr(0, 5000));
    peer_.expect("SIZE data.bin", "213 10000");
    peer_.expect("PORT *", "200 OK").expect("REST 5000", "350 Restarting").expect("RETR data.bin", "150 Sending");
    // Only the second half is sent, and the run still has to succeed: 5000 bytes at offset 5000
    // reach the announced 10000.
    peer_.sendData(whole.substr(5000)).reply("226 Done");
    Lines log = Run("GET data.bin\r\n" + ShowSuccess("short") + "RESUME-GET data.bin " + Local("data.bin") + "\r\n" +
                    ShowSuccess("resumed"));
    EXPECT_NE(std::find(log.begin(), log.end(), " PROXYUSER=short False"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), " PROXYUSER=resumed True"), log.end());
    EXPECT_EQ(HashOf(work_.path() / "data.bin"), HashOf(whole));
}

// With a wildcard the sizes come from the LIST lines and no SIZE is sent: a.bin is listed with 300
// bytes and gets 100, b.bin gets its 4 of 4.
TEST_F(TransferChecks, AListedSizeCountsToo) {
    peer_.expect("PORT *", "200 OK").expect("LIST", "150 Here")
        .sendData("-rw-r--r-- 1 owner group 300 Jan 10 2020 a.bin\r\n-rw-r--r-- 1 owner group 4 Jan 10 2020 b.bin\r\n")
        .reply("226 Done");
    peer_.expect("TYPE I", "200 OK");
    peer_.expect("PORT *", "200 OK").expect("RETR a.bin", "150 Go").sendData(std::string(100, 'a')).reply("226 Done");
    peer_.expect("PORT *", "200 OK").expect("RETR b.bin", "150 Go").sendData("bbbb").reply("226 Done");
    Lines log = Run("GET *.bin\r\n" + ShowSuccess("set"));
    EXPECT_NE(std::find(log.begin(), log.end(), "   ---> Download incomplete: received 100 of 300 bytes"), log.end());
    // One short file makes the whole GET count as failed, even though b.bin arrives complete after
    // it.
    EXPECT_NE(std::find(log.begin(), log.end(), " PROXYUSER=set False"), log.end());
    EXPECT_EQ(fixtures::ReadFileBytes(work_.path() / "b.bin"), "bbbb") << "the set goes on";
}

}  // namespace
}  // namespace transfertest
