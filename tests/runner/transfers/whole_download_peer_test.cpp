// Runs of `halcrest /hide` against the scripted fake peer for the downloads that take a local
// file under its name for a finished copy (GETIFNEWER, GETIFOLDER, GETIFNEW, INCREMENTAL-GET):
// no part ever stands under that name, whether the server cuts the data off, another program
// takes the name meanwhile or the run is killed.
#include "runner/transfers/transfer_run_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <set>

namespace transfertest {
namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;

// A UNIX listing line dated ten days ago: within the year that GETIFNEWER looks back for a
// missing file, and before now for GETIFOLDER.
std::string RecentLine(const std::string& name, std::size_t size) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t when = std::time(nullptr) - 10 * kDay;
    std::tm parts{};
    gmtime_r(&when, &parts);
    char date[16];
    std::snprintf(date, sizeof date, "%s %2d %4d", kMonths[parts.tm_mon], parts.tm_mday, parts.tm_year + 1900);
    return "-rw-r--r-- 1 owner group " + std::to_string(size) + " " + date + " " + name + "\r\n";
}

Names EntriesOf(const fs::path& folder) {
    Names names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

bool Holds(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Sets the times of the entry itself, also of a link.
void SetEntryModified(const fs::path& path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

class WholeDownloads : public PeerRun {
protected:
    void SetUp() override {
        PeerRun::SetUp();
        fs::create_directories(work_.file("dl"));
    }
    // DISCONNECT, then the next CONNECT's login.
    void NextConnection() {
        peer_.expect("QUIT", "221 Bye").closeControl();
        ExpectLogin();
    }
    fs::path Dl(const std::string& name = "") const { return work_.file("dl") / name; }
};

struct PollRow {
    const char* rule;
    const char* command;
    const char* cutReply;  // the final reply after the first 100,000 bytes
    int rounds;
};

// An unattended poller: each round connects, polls the folder and disconnects. The first
// round's download is cut off; the next one fetches the file whole, and a third finds it.
class PolledDownload : public WholeDownloads, public ::testing::WithParamInterface<PollRow> {};

TEST_P(PolledDownload, ACutOffDownloadIsFetchedWholeNextRound) {
    const PollRow& row = GetParam();
    const std::string command = row.command;
    const std::string whole = testsupport::Pattern(204800, 5);
    Names afterFirstRound{"not looked at"};
    std::string body;
    for (int round = 1; round <= row.rounds; ++round) {
        if (round > 1) {
            body += "DISCONNECT\r\nCONNECT\r\n";
            NextConnection();
            if (round == 2) peer_.call([&] { afterFirstRound = EntriesOf(Dl()); });
        }
        body += command + " *.dat dl\r\n" + ShowSuccess("round" + std::to_string(round));
        Listing("", RecentLine("big.dat", whole.size()));
        const bool fetches = round < 3;
        if (fetches || command != "GETIFNEW") peer_.expect("TYPE I", "200 Binary");
        if (round == 1)
            peer_.expect("PORT *", "200 OK")
                .expect("RETR big.dat", "150 Sending")
                .sendData(whole.substr(0, 100000))
                .reply(row.cutReply);
        else if (fetches)
            Retrieve("big.dat", whole);
    }
    const Lines log = RunLog(body);
    EXPECT_EQ(afterFirstRound, Names{}) << "no part under the file's name after the cut";
    EXPECT_TRUE(Holds(log, " PROXYUSER=round1 False"));
    EXPECT_TRUE(Holds(log, " PROXYUSER=round2 True"));
    if (row.rounds == 3) {
        EXPECT_TRUE(Holds(log, " PROXYUSER=round3 True"));
        EXPECT_TRUE(Holds(log, "   ---> Skipped: big.dat"));
    }
    EXPECT_EQ(EntriesOf(Dl()), Names{"big.dat"});
    EXPECT_EQ(HashOf(Dl("big.dat")), HashOf(whole));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PolledDownload,
    ::testing::Values(PollRow{"NewerAfter426", "GETIFNEWER", "426 Connection closed; transfer aborted.", 3},
                      PollRow{"NewerAfterAShort226", "GETIFNEWER", "226 Done", 3},
                      PollRow{"NewAfter426", "GETIFNEW", "426 Connection closed; transfer aborted.", 3},
                      PollRow{"OlderAfter426", "GETIFOLDER", "426 Connection closed; transfer aborted.", 2}),
    [](const auto& info) { return std::string(info.param.rule); });

// A fetched file takes the place of the old one and keeps its permission bits; a read-only file
// and a link stay as they are, and nothing is fetched for them.
TEST_F(WholeDownloads, ReplacingKeepsModesAndNeverGoesThroughALinkOrReadOnlyFile) {
    const std::time_t old = std::time(nullptr) - 400 * kDay;
    fixtures::WriteFileBytes(Dl("old.dat"), "old");
    fs::permissions(Dl("old.dat"), fs::perms(0640));
    fixtures::WriteFileBytes(Dl("ro.dat"), "ro");
    fs::permissions(Dl("ro.dat"), fs::perms(0444));
    work_.write("victim.txt", "victim");
    fs::create_symlink(work_.file("victim.txt"), Dl("link.dat"));
    for (const char* name : {"old.dat", "ro.dat", "link.dat"}) SetEntryModified(Dl(name), old);
    SetEntryModified(work_.file("victim.txt"), old);

    Listing("", RecentLine("link.dat", 3) + RecentLine("old.dat", 3) + RecentLine("ro.dat", 3));
    peer_.expect("TYPE I", "200 Binary");
    Retrieve("old.dat", "new");
    const Lines log = RunLog("GETIFNEWER *.dat dl\r\n" + ShowSuccess("newer"));
    EXPECT_TRUE(Holds(log, " PROXYUSER=newer False"));
    EXPECT_EQ(fixtures::ReadFileBytes(Dl("old.dat")), "new");
    EXPECT_EQ(fs::status(Dl("old.dat")).permissions(), fs::perms(0640));
    EXPECT_EQ(fixtures::ReadFileBytes(Dl("ro.dat")), "ro");
    EXPECT_TRUE(fs::is_symlink(Dl("link.dat")));
    EXPECT_EQ(fixtures::ReadFileBytes(work_.file("victim.txt")), "victim");
    EXPECT_EQ(EntriesOf(Dl()), (Names{"link.dat", "old.dat", "ro.dat"}));
}

// Another run takes the generated name while the data comes: its file stays, and this one
// takes the next free number.
TEST_F(WholeDownloads, ANumberTakenMeanwhileIsNeverOverwritten) {
    fixtures::WriteFileBytes(Dl("n.dat.1"), "first");
    peer_.expect("TYPE I", "200 Binary").expect("SIZE n.dat", "213 4");
    peer_.expect("PORT *", "200 OK").expect("RETR n.dat", "150 Sending");
    peer_.call([&] { fixtures::WriteFileBytes(Dl("n.dat.2"), "other run's"); });
    peer_.sendData("mine").reply("226 Done");
    const std::string base = Dl("n.dat").string();
    const Lines log = RunLog("INCREMENTAL-GET n.dat " + base + "\r\n" + ShowSuccess("inc") +
                             "PROXYUSER=%%LastFileName%%\r\n");
    EXPECT_TRUE(Holds(log, " PROXYUSER=inc True"));
    EXPECT_TRUE(Holds(log, "   ---> Local name \"" + base + ".2\" was taken meanwhile"));
    EXPECT_TRUE(Holds(log, "   ---> Generated Local name \"" + base + ".3\""));
    EXPECT_TRUE(Holds(log, " PROXYUSER=" + base + ".3"));
    EXPECT_EQ(fixtures::ReadFileBytes(Dl("n.dat.1")), "first");
    EXPECT_EQ(fixtures::ReadFileBytes(Dl("n.dat.2")), "other run's");
    EXPECT_EQ(fixtures::ReadFileBytes(Dl("n.dat.3")), "mine");
    EXPECT_EQ(EntriesOf(Dl()), (Names{"n.dat.1", "n.dat.2", "n.dat.3"}));
}

// GETIFNEW fetches what is missing: a file that appears during the download stays.
TEST_F(WholeDownloads, AFileThatAppearsMeanwhileStaysForGetIfNew) {
    Listing("", RecentLine("new.dat", 4));
    peer_.expect("TYPE I", "200 Binary").expect("PORT *", "200 OK").expect("RETR new.dat", "150 Sending");
    peer_.call([&] { fixtures::WriteFileBytes(Dl("new.dat"), "theirs"); });
    peer_.sendData("mine").reply("226 Done");
    const Lines log = RunLog("GETIFNEW *.dat dl\r\n" + ShowSuccess("new"));
    EXPECT_TRUE(Holds(log, "   ---> Skipped: new.dat"));
    EXPECT_TRUE(Holds(log, " PROXYUSER=new True"));
    EXPECT_EQ(fixtures::ReadFileBytes(Dl("new.dat")), "theirs");
    EXPECT_EQ(EntriesOf(Dl()), Names{"new.dat"});
}

// A run killed during the data leaves only its hidden part: no numbered name, and the next run
// numbers from 1.
TEST_F(WholeDownloads, AKilledRunLeavesNoNumberedFragment) {
    const std::string part = testsupport::Pattern(50000, 3);
    peer_.expect("TYPE I", "200 Binary").expect("SIZE big.bin", "213 200000");
    peer_.expect("PORT *", "200 OK").expect("RETR big.bin", "150 Sending").sendDataThenHold(part);
    peer_.start();
    const std::string base = Dl("big.bin").string();
    work_.write("job.ftp", "HOST=127.0.0.1\r\nUSER=anna\r\nPASSWORD=secret\r\nPORT=" + std::to_string(peer_.port()) +
                               "\r\nCONNECT\r\nINCREMENTAL-GET big.bin " + base + "\r\n");
    const auto partWritten = [&] {
        for (const std::string& name : EntriesOf(Dl()))
            if (name.starts_with(".big.bin.1.part-") && fs::file_size(Dl(name)) == part.size()) return true;
        return false;
    };
    const auto killed = fixtures::RunHalcrestSignalled({"job.ftp", "/hide"}, work_.path(), work_.file("job.History.txt"),
                                                       partWritten, SIGKILL, 60, {"TZ=UTC"});
    EXPECT_EQ(killed.exitCode, -1) << killed.standardError;
    const Names left = EntriesOf(Dl());
    ASSERT_EQ(left.size(), 1U);
    EXPECT_TRUE(left.begin()->starts_with(".big.bin.1.part-")) << *left.begin();

    const Lines next = RunScript(work_, "GENERATELOCALNAME V " + base + "\r\nPROXYUSER=%%V%%\r\n");
    EXPECT_TRUE(Holds(next, " PROXYUSER=" + base + ".1")) << ::testing::PrintToString(next);
}

// The hidden part of a name that fills a folder entry is shortened to fit; a failed download
// removes it.
TEST_F(WholeDownloads, ALongNameIsFetchedAndACutOffOneLeavesNothing) {
    const std::string name = std::string(247, 'x') + ".dat";
    const std::string whole = testsupport::Pattern(3000, 4);
    peer_.expect("TYPE I", "200 Binary").expect("SIZE " + name, "213 3000");
    Retrieve(name, whole);
    peer_.expect("SIZE " + name, "213 3000");
    peer_.expect("PORT *", "200 OK").expect("RETR " + name, "150 Sending").sendData(whole.substr(0, 1000));
    peer_.reply("426 Connection closed; transfer aborted.");
    const std::string command = "INCREMENTAL-GET " + name + " " + Dl(name).string() + "\r\n";
    const Lines log = RunLog(command + ShowSuccess("first") + command + ShowSuccess("second"));
    EXPECT_TRUE(Holds(log, " PROXYUSER=first True"));
    EXPECT_TRUE(Holds(log, " PROXYUSER=second False"));
    EXPECT_EQ(EntriesOf(Dl()), Names{name + ".1"});
    EXPECT_EQ(HashOf(Dl(name + ".1")), HashOf(whole));
}

}  // namespace
}  // namespace transfertest
