// Whole runs of `halcrest /hide` with the transfer commands against vsftpd and pyftpdlib on
// 127.0.0.1: files compared by hash, the exact lines of the commands, the server's commands.
#include "fixtures/ftp_server.h"
#include "runner/transfers/transfer_run_support.h"

#include "fixtures/ftp_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>

namespace transfertest {
namespace {

using fixtures::FtpServer;
using fixtures::FtpServerKind;
using testsupport::Pattern;

// Runs transfer scripts against two real FTP servers and compares the files on both sides, the log
// lines and the commands the server received. A test puts files and dates straight into the
// server's root and the work folder, calls Run once, and then reads the results. Run stores the
// whole masked log in log_, where Logged searches it, and returns only the transfer commands' own
// lines. Commands and TypeBefore read the server's record, so like Logged they are of use only
// after Run. Each test runs once for each kind of server, and some expectations branch on
// GetParam.
class TransferRun : public ::testing::TestWithParam<FtpServerKind> {
protected:
    void SetUp() override { server_ = std::make_unique<FtpServer>(GetParam()); }

    // The script between the login with "CONNECT" and "DISCONNECT".
    Lines Run(const std::string& body) {
        const std::string script = fixtures::LoginScript(*server_, body);
        log_ = RunScript(work_, script);
        return TransferLines(log_);
    }
    // Matches a whole line in the full log, which still has the protocol lines that Run's result
    // leaves out, such as "   ---> RETR g1.txt".
    bool Logged(const std::string& line) const { return std::find(log_.begin(), log_.end(), line) != log_.end(); }
    std::string Local(const std::string& name) const { return (work_.path() / name).string(); }
    // A local file, its folders made first.
    void WriteLocal(const std::string& relative, const std::string& bytes) const {
        // For a name without a folder the parent is the work folder itself; create_directories
        // accepts one that exists.
        std::filesystem::create_directories(work_.file(relative).parent_path());
        work_.write(relative, bytes);
    }
    // Goes to the server's disk without FTP, which lets a test set dates and permissions.
    std::filesystem::path ServerPath(const std::string& name) const { return server_->root() / name; }
    Lines Commands() const { return server_->receivedCommands("QUIT"); }
    // The TYPE command last sent before `command`.
    std::string TypeBefore(const std::string& command) const { return transfertest::TypeBefore(Commands(), command); }

    std::unique_ptr<FtpServer> server_;
    fixtures::TempFolder work_{"halcrest-transfer-run"};
    // The whole log of the last run with its dates masked; empty until Run is called.
    Lines log_;
};

// The blank at the end belongs to the line, and the exact comparisons depend on it.
const std::string kMode = "  ---> BINARY mode transfer: ";

TEST_P(TransferRun, SingleFilesBothWaysSendTheirTypeFirst) {
    // The tail adds CRLF, a lone LF and a lone CR. A transfer that converted line ends would
    // change them, so equal hashes show that the bytes went through untouched.
    const std::string data = Pattern(300000) + "\r\n\n\r";
    WriteLocal("data.bin", data);
    Lines lines = Run("SEND data.bin up.bin\r\nGET up.bin back.bin\r\n" + ShowSuccess("after") +
                      "ASCII\r\nGET up.bin text.bin\r\nBINARY\r\n");
    EXPECT_EQ(HashOf(server_->readFile("up.bin")), HashOf(data));
    EXPECT_EQ(HashOf(work_.file("back.bin")), HashOf(data));
    EXPECT_EQ(lines, (Lines{" SEND data.bin up.bin",
                           "   ---> <now>: Sending " + Local("data.bin") + " to up.bin",
                           kMode,
                           " GET up.bin back.bin",
                           "   ---> <now>: Retrieving up.bin to " + Local("back.bin"),
                           kMode,
                           "   ---> Check \"up.bin\" existence and size...",
                           " PROXYUSER=after True",
                           " ASCII",
                           "   ---> ASCII transfer on!",
                           " GET up.bin text.bin",
                           "   ---> <now>: Retrieving up.bin to " + Local("text.bin"),
                           "  ---> ASCII mode transfer: ",
                           "   ---> Check \"up.bin\" existence and size...",
                           " BINARY",
                           "   ---> BINARY transfer on!"}));
    EXPECT_EQ(TypeBefore("STOR up.bin"), "TYPE I");
    Lines commands = Commands();
    auto firstRetr = std::find(commands.begin(), commands.end(), "RETR up.bin");
    // The same file is fetched twice, first in binary and then in ASCII mode; the search for the
    // second RETR starts behind the first.
    auto secondRetr = std::find(firstRetr + 1, commands.end(), "RETR up.bin");
    ASSERT_NE(secondRetr, commands.end());
    // SIZE goes under TYPE I (pyftpdlib refuses it in ASCII mode); the download goes in ASCII.
    Lines between;
    // PORT commands are dropped because their arguments depend on the port chosen in each run. The
    // range includes the second RETR, so the order up to the download is compared.
    std::copy_if(firstRetr + 1, secondRetr + 1, std::back_inserter(between),
                 [](const std::string& c) { return c.rfind("PORT ", 0) != 0; });
    // The three TYPE commands are the switch made by ASCII, the step to binary for SIZE and the
    // step back before RETR.
    EXPECT_EQ(between, (Lines{"TYPE A", "TYPE I", "SIZE up.bin", "TYPE A", "RETR up.bin"}));
}

TEST_P(TransferRun, SetsBothWaysTakeOrdinaryFilesAndTheCurrentRemoteFolder) {
    const std::string a = Pattern(70000, 2), b = Pattern(12345, 3);
    // A folder whose name fits the mask. It must not be sent, and the log below has no
    // "Processing" line for it.
    std::filesystem::create_directories(work_.path() / "out" / "sub.bin");
    WriteLocal("out/a.bin", a);
    WriteLocal("out/b.bin", b);
    // The mask *.bin does not take a name that begins with a dot, though its ending fits.
    WriteLocal("out/.hidden.bin", "hidden");
    WriteLocal("out/c.txt", "other");
    std::filesystem::create_directories(work_.path() / "back");
    server_->makeDir("in");
    // The upload names its remote folder, while the download relies on REMOTE-CD: its mask has no
    // folder and must be looked up in /in.
    Lines lines = Run("SEND out/*.bin /in/\r\n" + ShowSuccess("sent") + "REMOTE-CD /in\r\nGET *.bin back/\r\n" +
                      ShowSuccess("got"));
    EXPECT_EQ(HashOf(server_->readFile("in/a.bin")), HashOf(a));
    EXPECT_EQ(HashOf(server_->readFile("in/b.bin")), HashOf(b));
    EXPECT_FALSE(server_->exists("in/.hidden.bin"));
    EXPECT_EQ(HashOf(work_.file("back/a.bin")), HashOf(a));
    EXPECT_EQ(HashOf(work_.file("back/b.bin")), HashOf(b));
    // The two directions log differently: an upload set has a "Processing" line and a mode line
    // for each file, a download set has one mode line in all.
    EXPECT_EQ(lines, (Lines{" SEND out/*.bin /in/",
                            "   ---> <now>: Sending out/*.bin to /in/",
                            Blanks(23) + "Processing:  a.bin to /in/a.bin",
                            kMode,
                            Blanks(23) + "Processing:  b.bin to /in/b.bin",
                            kMode,
                            " PROXYUSER=sent True",
                            " REMOTE-CD /in",
                            " GET *.bin back/",
                            "   ---> <now>: Retrieving *.bin to back",
                            kMode,
                            " PROXYUSER=got True"}));
    EXPECT_EQ(TypeBefore("RETR a.bin"), "TYPE I");
}

// vsftpd cannot read a file of mode 000; pyftpdlib works as root, so there a folder in the
// local target takes the file's name and its download fails instead.
TEST_P(TransferRun, AFailedFileInsideASetLeavesTheOthersAndEndsTheSetUnsuccessful) {
    // Different seeds give each file its own bytes, and the different lengths help to tell a
    // mix-up from a cut transfer.
    const std::string f1 = Pattern(5000, 4), f2 = Pattern(6000, 5), f3 = Pattern(7000, 6);
    server_->writeFile("f1.bin", f1);
    server_->writeFile("f2.bin", f2);
    server_->writeFile("f3.bin", f3);
    std::filesystem::create_directories(work_.path() / "back");
    if (GetParam() == FtpServerKind::Vsftpd)
        std::filesystem::permissions(ServerPath("f2.bin"), std::filesystem::perms::none);
    else
        std::filesystem::create_directories(work_.path() / "back" / "f2.bin");
    Lines lines = Run("GET f?.bin back\r\n" + ShowSuccess("set"));
    EXPECT_EQ(HashOf(work_.file("back/f1.bin")), HashOf(f1));
    EXPECT_EQ(HashOf(work_.file("back/f3.bin")), HashOf(f3));
    // Asks for a regular file rather than for existence, because in the pyftpdlib case a folder
    // called f2.bin does stand there.
    EXPECT_FALSE(std::filesystem::is_regular_file(work_.path() / "back" / "f2.bin"));
    Lines expected{" GET f?.bin back", "   ---> <now>: Retrieving f?.bin to " + Local("back"), kMode};
    // Only the server's refusal gives this line. When the local folder is in the way, the lines
    // that Run returns show no reason, just the False at the end.
    if (GetParam() == FtpServerKind::Vsftpd) expected.push_back("   ---> Failed to download item.");
    expected.push_back(" PROXYUSER=set False");
    EXPECT_EQ(lines, expected);
}

// Appending to a missing local file fails before anything is sent. The servers list in
// different orders; the files downloaded before the failure are those whose RETR was logged.
TEST_P(TransferRun, AppendGetOfASetStopsAtTheFirstFailingFile) {
    server_->writeFile("g1.txt", "one\n");
    server_->writeFile("g2.txt", "two\n");
    server_->writeFile("g3.txt", "three\n");
    // Only g1.txt and g3.txt get a local file; g2.txt has none and is the one that fails.
    WriteLocal("app/g1.txt", "old1\n");
    WriteLocal("app/g3.txt", "old3\n");
    Lines lines = Run("APPEND-GET g*.txt app\r\n" + ShowSuccess("set"));
    // What is expected follows the listing order. If g3.txt is listed first and g2.txt second,
    // g3.txt is extended and g1.txt keeps "old1".
    EXPECT_EQ(work_.read("app/g1.txt"), Logged("   ---> RETR g1.txt") ? "old1\none\n" : "old1\n");
    EXPECT_EQ(work_.read("app/g3.txt"), Logged("   ---> RETR g3.txt") ? "old3\nthree\n" : "old3\n");
    EXPECT_FALSE(std::filesystem::exists(work_.path() / "app" / "g2.txt"));
    EXPECT_FALSE(Logged("   ---> RETR g1.txt") && Logged("   ---> RETR g3.txt")) << "the set went on after g2.txt";
    if (GetParam() == FtpServerKind::Vsftpd) {
        // In name order g1.txt is fetched before g2.txt fails, so for vsftpd the outcome is fixed
        // and needs no look at the log.
        EXPECT_EQ(work_.read("app/g1.txt"), "old1\none\n") << "vsftpd lists in name order";
    }
    // The lines are read by index below, so a wrong count has to end the test first.
    ASSERT_EQ(lines.size(), 5u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], " APPEND-GET g*.txt app");
    EXPECT_EQ(lines[1], "   ---> <now>: Retrieving g*.txt to " + Local("app"));
    EXPECT_EQ(lines[2], kMode);
    // Only the beginning of the message is compared; the rest of the line is left open.
    EXPECT_EQ(lines[3].rfind("   ---> Error during Append-GET: Cannot open file", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4], " PROXYUSER=set False");
}

TEST_P(TransferRun, ResumeBothWaysContinuesAPartialFile) {
    const std::string down = Pattern(200000, 7), up = Pattern(150000, 8);
    server_->writeFile("big.bin", down);
    // The local part is a true prefix of the remote file. Its 1000 bytes become REST 1000, and the
    // remaining 199000 are added behind them.
    WriteLocal("part.bin", down.substr(0, 1000));
    WriteLocal("whole.bin", up);
    // The same in the other direction: the server has the first 1000 bytes of 150000, so APPE has
    // to send the last 149000.
    server_->writeFile("whole.bin", up.substr(0, 1000));
    // The server has no such file, so resuming it must fall back to a full upload with STOR.
    WriteLocal("fresh.bin", up);
    Lines lines = Run("RESUME-GET big.bin part.bin\r\nRESUME-SEND whole.bin\r\n" + ShowSuccess("resumed") +
                      "RESUME-SEND fresh.bin\r\n" + ShowSuccess("fresh"));
    // The hash covers the whole file: a resume that began at a wrong offset would leave a gap or a
    // repeated stretch and change it.
    EXPECT_EQ(HashOf(work_.file("part.bin")), HashOf(down));
    EXPECT_EQ(HashOf(server_->readFile("whole.bin")), HashOf(up));
    EXPECT_EQ(HashOf(server_->readFile("fresh.bin")), HashOf(up));
    Lines commands = Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "REST 1000"), commands.end());
    EXPECT_NE(std::find(commands.begin(), commands.end(), "APPE whole.bin"), commands.end());
    EXPECT_NE(std::find(commands.begin(), commands.end(), "STOR fresh.bin"), commands.end());
    EXPECT_EQ(TypeBefore("REST 1000"), "TYPE I");
    ASSERT_GE(lines.size(), 12u) << ::testing::PrintToString(lines);
    // The nine lines up to the first result are compared exactly. For fresh.bin only the final
    // line is checked.
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 9),
              (Lines{" RESUME-GET big.bin part.bin", "   ---> <now>: Retrieving big.bin to " + Local("part.bin"),
                     kMode, "   ---> Check \"big.bin\" existence and size...", " RESUME-SEND whole.bin",
                     "   ---> <now>: Sending " + Local("whole.bin") + " to whole.bin",
                     "   ---> Check \"whole.bin\" existence and size...", kMode, " PROXYUSER=resumed True"}));
    EXPECT_EQ(lines.back(), " PROXYUSER=fresh True");
}

TEST_P(TransferRun, AppendBothWaysExtendsTheExistingFile) {
    server_->writeFile("r.txt", "remote\n");
    WriteLocal("l.txt", "local\n");
    server_->writeFile("r2.txt", "server\n");
    WriteLocal("l2.txt", "added\n");
    Lines lines = Run("APPEND-GET r.txt l.txt\r\nAPPEND-SEND l2.txt r2.txt\r\n" + ShowSuccess("appended"));
    // The old content stays in front and the transferred bytes follow, in both directions.
    EXPECT_EQ(work_.read("l.txt"), "local\nremote\n");
    EXPECT_EQ(server_->readFile("r2.txt"), "server\nadded\n");
    EXPECT_EQ(lines, (Lines{" APPEND-GET r.txt l.txt", "   ---> <now>: Retrieving r.txt to " + Local("l.txt"), kMode,
                            "   ---> Check \"r.txt\" existence and size...", " APPEND-SEND l2.txt r2.txt",
                            "   ---> <now>: Sending " + Local("l2.txt") + " to r2.txt", kMode,
                            " PROXYUSER=appended True"}));
}

TEST_P(TransferRun, MovesDeleteTheSourceAfterTheTransfer) {
    const std::string m = Pattern(4000, 9);
    WriteLocal("m.bin", m);
    WriteLocal("s1.mv", "one");
    WriteLocal("s2.mv", "two");
    // m.bin travels up and comes back under another name. Its absence from both old places below
    // shows that each direction deleted its source, and the hash of got.bin that nothing was lost
    // on the way.
    Lines lines = Run("MOVETOSERVER m.bin\r\nMOVETOSERVER *.mv\r\nMOVETOLOCAL m.bin got.bin\r\n" +
                      ShowSuccess("moved"));
    EXPECT_FALSE(std::filesystem::exists(work_.path() / "m.bin"));
    EXPECT_FALSE(std::filesystem::exists(work_.path() / "s1.mv"));
    EXPECT_EQ(server_->readFile("s2.mv"), "two");
    EXPECT_FALSE(server_->exists("m.bin"));
    EXPECT_EQ(HashOf(work_.file("got.bin")), HashOf(m));
    // MOVETOLOCAL logs "Retrieving" where MOVETOSERVER logs "Moving". The set has no remote
    // target, so its line ends after "to ".
    EXPECT_EQ(lines, (Lines{" MOVETOSERVER m.bin", "   ---> <now>: Moving " + Local("m.bin") + " to m.bin", kMode,
                            " MOVETOSERVER *.mv", "   ---> <now>: Moving " + Local("*.mv") + " to ",
                            Blanks(23) + "Processing:  s1.mv to s1.mv", kMode,
                            Blanks(23) + "Processing:  s2.mv to s2.mv", kMode, " MOVETOLOCAL m.bin got.bin",
                            "   ---> <now>: Retrieving m.bin to " + Local("got.bin"), kMode,
                            "   ---> Check \"m.bin\" existence and size...", " PROXYUSER=moved True"}));
}

TEST_P(TransferRun, ForcedCaseAppliesToRemoteNamesOfUploadsOnly) {
    WriteLocal("Mixed.Txt", "1");
    WriteLocal("Other.TXT", "2");
    WriteLocal("Keep.Txt", "3");
    // FORCELOWERON takes over from FORCEUPPERON without that being switched off first.
    // FORCELOWEROFF then leaves names as they are and does not bring the upper case back, as
    // Keep.Txt shows.
    Lines lines = Run("FORCEUPPERON\r\nSEND Mixed.Txt\r\nFORCELOWERON\r\nSEND Other.TXT\r\nFORCELOWEROFF\r\n"
                      "SEND Keep.Txt\r\n");
    EXPECT_EQ(server_->readFile("MIXED.TXT"), "1");
    EXPECT_EQ(server_->readFile("other.txt"), "2");
    EXPECT_EQ(server_->readFile("Keep.Txt"), "3");
    EXPECT_TRUE(std::filesystem::exists(work_.path() / "Mixed.Txt"));
    // The log names the remote file before its case is changed, although the server stored
    // MIXED.TXT.
    EXPECT_EQ(lines[2], "   ---> <now>: Sending " + Local("Mixed.Txt") + " to Mixed.Txt");
}

// The forced case changes every letter as UPPER( and LOWER( do; "ß" has no upper-case letter of its own.
TEST_P(TransferRun, ForcedCaseChangesEveryLetterOfTheStoredNames) {
    // The literal is split before "e" because a hex escape takes in every hex digit after it:
    // \x9Fe would be read as one escape.
    const std::string german = "\xC3\xA4rger-gr\xC3\xB6\xC3\x9F" "e.txt";                      // ärger-größe.txt
    const std::string russian = "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt";         // привет.txt
    const std::string greek = "\xCE\xA3\xCE\x8A\xCE\xA3\xCE\xA5\xCE\xA6\xCE\x9F\xCE\xA3.txt";  // ΣΊΣΥΦΟΣ.txt
    // Each file contains its own original name, so the maps below show which source ended up under
    // which stored name.
    for (const std::string& name : {german, russian, greek}) WriteLocal("up/" + name, name);
    server_->makeDir("upper");
    server_->makeDir("lower");
    Run("FORCEUPPERON\r\nSEND up/*.* upper\r\nFORCELOWERON\r\nSEND up/*.* lower\r\n");
    // Reads the folder from the server's disk into a map from file name to content. A missing,
    // additional or wrongly cased file makes the comparison fail, and the order of the entries
    // plays no part.
    const auto stored = [&](const std::string& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(ServerPath(folder)))
            files[entry.path().filename().string()] = fixtures::ReadFileBytes(entry.path());
        return files;
    };
    // The Greek name is in capitals already and stays the same, while "ß" is kept inside the
    // German capitals.
    EXPECT_EQ(stored("upper"), (std::map<std::string, std::string>{
                                   {"\xC3\x84RGER-GR\xC3\x96\xC3\x9F" "E.TXT", german},
                                   {"\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2.TXT", russian},
                                   {"\xCE\xA3\xCE\x8A\xCE\xA3\xCE\xA5\xCE\xA6\xCE\x9F\xCE\xA3.TXT", greek}}));
    // The last letter of the Greek word becomes the ordinary small sigma, CF 83, not the final
    // form: letters are changed one by one without regard to their place in the word.
    EXPECT_EQ(stored("lower"), (std::map<std::string, std::string>{
                                   {german, german},
                                   {russian, russian},
                                   {"\xCF\x83\xCE\xAF\xCF\x83\xCF\x85\xCF\x86\xCE\xBF\xCF\x83.txt", greek}}));
}

TEST_P(TransferRun, NewerAndOlderDecideByTheShiftedListingDate) {
    const std::time_t now = std::time(nullptr);
    server_->writeFile("recent.txt", "recent");
    server_->writeFile("ancient.txt", "ancient");
    server_->writeFile("both.txt", "both");
    // The remote ages are 2, 730 and 30 days. The local both.txt is 60 days old in the two folders
    // that have it, so the remote one is newer by 30 days: NEWER takes it and OLDER leaves it.
    SetModified(ServerPath("recent.txt"), now - 2 * kDay);
    SetModified(ServerPath("ancient.txt"), now - 730 * kDay);
    SetModified(ServerPath("both.txt"), now - 30 * kDay);
    WriteLocal("newer/both.txt", "mine");
    SetModified(work_.file("newer/both.txt"), now - 60 * kDay);
    WriteLocal("older/both.txt", "mine");
    SetModified(work_.file("older/both.txt"), now - 60 * kDay);
    // GETIFNEW asks only whether the local file is there. This one is, so it keeps "mine".
    WriteLocal("new/recent.txt", "mine");
    Lines lines = Run("GETIFNEWER *.txt newer\r\n" + ShowSuccess("newer") + "GETIFOLDER *.txt older\r\n" +
                      "GETIFNEW *.txt new\r\n");
    // Neither recent.txt nor ancient.txt exists in this folder, yet only the first is fetched. For
    // GETIFNEWER a missing local file is not enough; the remote date of 730 days ago still rules
    // ancient.txt out.
    EXPECT_EQ(work_.read("newer/recent.txt"), "recent");
    EXPECT_FALSE(std::filesystem::exists(work_.path() / "newer" / "ancient.txt"));
    EXPECT_EQ(work_.read("newer/both.txt"), "both");
    EXPECT_EQ(work_.read("older/recent.txt"), "recent");
    // GETIFOLDER takes both files that are missing locally, whatever their age.
    EXPECT_EQ(work_.read("older/ancient.txt"), "ancient");
    EXPECT_EQ(work_.read("older/both.txt"), "mine");
    EXPECT_EQ(work_.read("new/recent.txt"), "mine");
    EXPECT_EQ(work_.read("new/ancient.txt"), "ancient");
    EXPECT_EQ(work_.read("new/both.txt"), "both");
    // Listing order differs between the servers: compare each command's lines as a set.
    auto sorted = [](Lines l) {
        std::sort(l.begin(), l.end());
        return l;
    };
    auto newerEnd = std::find(lines.begin(), lines.end(), " PROXYUSER=newer True");
    auto olderStart = std::find(lines.begin(), lines.end(), " GETIFOLDER *.txt older");
    auto newStart = std::find(lines.begin(), lines.end(), " GETIFNEW *.txt new");
    // The ranges below end or begin at this position, and building one from the end of the list
    // would hide which command went missing.
    ASSERT_NE(newStart, lines.end()) << ::testing::PrintToString(lines);
    // Three mode lines: one for the command and one for each of the two files fetched. The same
    // holds for GETIFOLDER.
    EXPECT_EQ(sorted(Lines(lines.begin(), newerEnd)),
              sorted({" GETIFNEWER *.txt newer", "   ---> <now>: Retrieving NEWER *.txt to " + Local("newer"), kMode,
                      kMode, kMode, "   ---> Skipped: ancient.txt"}));
    EXPECT_EQ(sorted(Lines(olderStart, newStart)),
              sorted({" GETIFOLDER *.txt older", "   ---> <now>: Retrieving OLDER *.txt to " + Local("older"), kMode,
                      kMode, kMode, "   ---> Skipped: both.txt"}));
    // GETIFNEW has no mode line for the command itself; each fetched file brings its own pair of
    // lines.
    EXPECT_EQ(sorted(Lines(newStart, lines.end())),
              sorted({" GETIFNEW *.txt new", "   ---> <now>: Retrieving NEW *.txt to " + Local("new"),
                      Blanks(12) + "> <now>: Retrieving NEW " + Local("new") + "/ancient.txt", kMode,
                      Blanks(12) + "> <now>: Retrieving NEW " + Local("new") + "/both.txt", kMode,
                      "   ---> Skipped: recent.txt"}));
}

TEST_P(TransferRun, TheHostTimeZoneDifferenceShiftsListingDates) {
    // Integer division cuts the time to a full hour: 7300 becomes 2 * 3600 = 7200. A listing that
    // shows no seconds then loses nothing.
    const std::time_t now = std::time(nullptr) / 3600 * 3600;
    server_->writeFile("shift.txt", "remote");
    // The remote file is 10 hours old and both local ones are 9. Unshifted, the remote file is an
    // hour too old and a keeps "mine". HOSTTZDIFF 2 moves the listed date two hours forward, to 8
    // hours ago, so b is overwritten.
    SetModified(ServerPath("shift.txt"), now - 10 * 3600);
    WriteLocal("a/shift.txt", "mine");
    SetModified(work_.file("a/shift.txt"), now - 9 * 3600);
    WriteLocal("b/shift.txt", "mine");
    SetModified(work_.file("b/shift.txt"), now - 9 * 3600);
    Run("GETIFNEWER shift.txt a\r\nHOSTTZDIFF 2\r\nGETIFNEWER shift.txt b\r\n");
    EXPECT_EQ(work_.read("a/shift.txt"), "mine");
    EXPECT_EQ(work_.read("b/shift.txt"), "remote");
}

TEST_P(TransferRun, SendIfNewerAndOlderCompareWithTheRemoteFolder) {
    const std::time_t now = std::time(nullptr);
    server_->makeDir("up");
    server_->writeFile("up/s1.txt", "old1");
    server_->writeFile("up/s2.txt", "old2");
    SetModified(ServerPath("up/s1.txt"), now - 10 * kDay);
    SetModified(ServerPath("up/s2.txt"), now - 10 * kDay);
    // The content is the file's name, so "s1.txt" on the server means sent and "old1" means left
    // alone.
    for (const char* name : {"s1.txt", "s2.txt", "s3.txt"}) WriteLocal(std::string("n/") + name, name);
    // The remote copies are 10 days old. s1.txt is 1 day old and therefore newer, s2.txt is 100
    // days old and therefore older, and s3.txt has no remote copy, which SENDIFNEWER treats as a
    // reason to send.
    SetModified(work_.file("n/s1.txt"), now - kDay);
    SetModified(work_.file("n/s2.txt"), now - 100 * kDay);
    Lines lines = Run("SENDIFNEWER n/*.txt /up/\r\n" + ShowSuccess("newer"));
    EXPECT_EQ(server_->readFile("up/s1.txt"), "s1.txt");
    EXPECT_EQ(server_->readFile("up/s2.txt"), "old2");
    EXPECT_EQ(server_->readFile("up/s3.txt"), "s3.txt");
    // The skipped s2.txt does not spoil the result: the command still reports True.
    EXPECT_EQ(lines, (Lines{" SENDIFNEWER n/*.txt /up/", "   ---> <now>: Sending NEWER n/*.txt to /up/",
                            Blanks(23) + "Processing NEWER:  s1.txt to /up/s1.txt", kMode,
                            Blanks(23) + "Skipped:  s2.txt", Blanks(23) + "Processing NEWER:  s3.txt to /up/s3.txt",
                            kMode, " PROXYUSER=newer True"}));
}

TEST_P(TransferRun, SendIfOlderSkipsFilesTheServerLacks) {
    const std::time_t now = std::time(nullptr);
    server_->writeFile("s1.txt", "old1");
    server_->writeFile("s2.txt", "old2");
    SetModified(ServerPath("s1.txt"), now - 10 * kDay);
    SetModified(ServerPath("s2.txt"), now - 10 * kDay);
    for (const char* name : {"s1.txt", "s2.txt", "s3.txt"}) WriteLocal(std::string("o/") + name, name);
    // The same ages as for SENDIFNEWER, with the opposite outcome: against the 10 days of the
    // remote copies, only s2.txt with its 100 days is older.
    SetModified(work_.file("o/s1.txt"), now - kDay);
    SetModified(work_.file("o/s2.txt"), now - 100 * kDay);
    Lines lines = Run("SENDIFOLDER o/*.txt\r\n");
    EXPECT_EQ(server_->readFile("s1.txt"), "old1");
    EXPECT_EQ(server_->readFile("s2.txt"), "s2.txt");
    // Here a missing remote copy means skip, where SENDIFNEWER sends the file.
    EXPECT_FALSE(server_->exists("s3.txt"));
    // No remote folder was given, yet the processed file is logged as /s2.txt, with a slash.
    EXPECT_EQ(lines, (Lines{" SENDIFOLDER o/*.txt", "   ---> <now>: Sending OLDER o/*.txt to ",
                            Blanks(23) + "Skipped:  s1.txt", Blanks(23) + "Processing OLDER:  s2.txt to /s2.txt",
                            kMode, Blanks(23) + "Skipped:  s3.txt"}));
}

TEST_P(TransferRun, NumberedNamesNeverOverwrite) {
    // 1 and 3 are taken, so the first free number is 2; the search does not go on from the
    // highest. The file ending in .01 has no influence on that.
    WriteLocal("report.txt.1", "1");
    WriteLocal("report.txt.3", "3");
    WriteLocal("report.txt.01", "01");
    server_->writeFile("data.csv", "fresh");
    WriteLocal("data.csv.1", "kept");
    // The set runs into a folder that already has number 1, so its download must become data.csv.2
    // and leave "kept" alone.
    WriteLocal("inc/data.csv.1", "kept");
    server_->makeDir("in");
    // Remote numbering follows the same rule: 1 and 2 exist in /in, so the generated name ends in
    // .3.
    server_->writeFile("in/data.csv.1", "a");
    server_->writeFile("in/data.csv.2", "b");
    Lines lines = Run("GENERATELOCALNAME V report.txt\r\nPROXYUSER=%%V%% %%LastFileNumber%%\r\n"
                      "INCREMENTAL-GET data.csv\r\nPROXYUSER=%%LastFileName%%\r\n"
                      "INCREMENTAL-GET *.csv inc\r\n"
                      "GENERATEREMOTENAME R /in/data.csv\r\nPROXYUSER=%%R%% %%LastFileNumber%%\r\n");
    EXPECT_EQ(work_.read("data.csv.1"), "kept");
    EXPECT_EQ(work_.read("data.csv.2"), "fresh");
    // pyftpdlib takes a listing mask for a path and fails the listing: the set finds nothing.
    const bool listsMasks = GetParam() != FtpServerKind::Pyftpdlib;
    EXPECT_EQ(std::filesystem::exists(work_.path() / "inc" / "data.csv.2"), listsMasks);
    const std::string generated = "   ---> Generated Local name \"";
    ASSERT_GE(lines.size(), 16u) << ::testing::PrintToString(lines);
    // The "Retrieving" line still shows the plain name, since the number is found afterwards. The
    // generated name is logged before the transfer and again after it.
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 9),
              (Lines{" GENERATELOCALNAME V report.txt", generated + Local("report.txt.2") + "\"",
                     " PROXYUSER=" + Local("report.txt.2") + " 2", " INCREMENTAL-GET data.csv",
                     "   ---> <now>: Retrieving data.csv to " + Local("data.csv"),
                     generated + Local("data.csv.2") + "\"", kMode, "   ---> Check \"data.csv\" existence and size...",
                     generated + Local("data.csv.2") + "\""}));
    // LastFileName holds the full local path with its number, not just the file name.
    EXPECT_EQ(lines[9], " PROXYUSER=" + Local("data.csv.2"));
    // Counted from the end because the lines of the set into inc differ between the servers. The
    // first of the four is the set's own last line, a generated name or the failed listing.
    EXPECT_EQ(Lines(lines.end() - 4, lines.end()),
              (Lines{listsMasks ? generated + Local("inc") + "/data.csv.2\"" : "   ---> Failed to retrieve remote file list.",
                     " GENERATEREMOTENAME R /in/data.csv", "   ---> Generated Remote name \"/in/data.csv.3\"",
                     " PROXYUSER=/in/data.csv.3 3"}));
}

TEST_P(TransferRun, IncrementalSendNumbersTheCasedName) {
    // The number is taken in capitals only. A search for report.txt.1 would find nothing and
    // choose 1; searching for the cased name finds REPORT.TXT.1 and moves on to 2.
    server_->writeFile("REPORT.TXT.1", "old");
    WriteLocal("report.txt", "new");
    WriteLocal("set/a.log", "a");
    server_->writeFile("A.LOG.1", "old a");
    Lines lines = Run("FORCEUPPERON\r\nINCREMENTAL-SEND report.txt\r\nINCREMENTAL-SEND set/*.log\r\n" +
                      ShowSuccess("sent"));
    EXPECT_EQ(server_->readFile("REPORT.TXT.1"), "old");
    EXPECT_EQ(server_->readFile("REPORT.TXT.2"), "new");
    EXPECT_EQ(server_->readFile("A.LOG.1"), "old a");
    EXPECT_EQ(server_->readFile("A.LOG.2"), "a");
    // "Processing" shows the name in its local case, while the generated name is already in
    // capitals.
    EXPECT_EQ(lines, (Lines{" FORCEUPPERON", " INCREMENTAL-SEND report.txt",
                            "   ---> <now>: Sending " + Local("report.txt") + " to ",
                            "   ---> Generated Remote name \"REPORT.TXT.2\"", kMode, " INCREMENTAL-SEND set/*.log",
                            "   ---> <now>: Sending set/*.log to ", Blanks(23) + "Processing:  a.log to /a.log",
                            "   ---> Generated Remote name \"A.LOG.2\"", kMode, " PROXYUSER=sent True"}));
}

// A single upload asks the file's size by opening it for reading and writing, so a read-only
// file is not sent; a set takes the size from the search and sends it.
TEST_P(TransferRun, AReadOnlyFileGoesOnlyWithASet) {
    WriteLocal("ro.txt", "read only");
    // The right to write is removed after the content is in place, because WriteLocal could not
    // fill the file otherwise.
    std::filesystem::permissions(work_.file("ro.txt"), std::filesystem::perms::owner_read);
    // The mask ro.* matches just this file, yet it makes the upload a set, so the same file goes
    // through both paths.
    Lines lines = Run("SEND ro.txt\r\n" + ShowSuccess("single") + "SEND ro.*\r\n" + ShowSuccess("set"));
    EXPECT_EQ(server_->readFile("ro.txt"), "read only");
    // The single upload has no mode line: it ends before the transfer begins.
    EXPECT_EQ(lines, (Lines{" SEND ro.txt", "   ---> <now>: Sending " + Local("ro.txt") + " to ro.txt",
                            " PROXYUSER=single False", " SEND ro.*", "   ---> <now>: Sending " + Local("ro.*") + " to ",
                            Blanks(23) + "Processing:  ro.txt to ro.txt", kMode, " PROXYUSER=set True"}));
}

TEST_P(TransferRun, RemoteConditionWordsAskTheServer) {
    server_->writeFile("a.bin", Pattern(2048, 12));
    server_->makeDir("sub");
    // pyftpdlib starts in ASCII mode and refuses SIZE there; "BINARY" sends TYPE I at once.
    Lines lines = Run("BINARY\r\nIF remote-exists(sub)\r\nPROXYUSER=folder exists\r\nENDIF\r\n"
                      "IF remote-exists(none.txt)\r\nPROXYUSER=never\r\nENDIF\r\n"
                      "IF remote-filesize(a.bin) = 2048\r\nPROXYUSER=size 2048\r\nENDIF\r\n"
                      "IF remote-filesize(none.txt) = -1\r\nPROXYUSER=missing -1\r\nENDIF\r\n");
    // A folder counts as existing. The text "never" must be absent, since its condition is false,
    // and a missing file has the size -1, which a script can test for. IF and ENDIF leave no echo
    // among these lines.
    EXPECT_EQ(lines, (Lines{" BINARY", "   ---> BINARY transfer on!", "   ---> Remote file \"sub\" exists!",
                            " PROXYUSER=folder exists",
                            "   ---> No Remote \"none.txt\"!", "   ---> Check \"a.bin\" existence and size...",
                            " PROXYUSER=size 2048", "   ---> Check \"none.txt\" existence and size...",
                            "   ---> Failed to finish requested command.", " PROXYUSER=missing -1"}));
}

// Both servers are needed because they differ where the client has to cope: in listing order, in
// masks given to LIST and in SIZE under ASCII mode.
INSTANTIATE_TEST_SUITE_P(Servers, TransferRun, ::testing::Values(FtpServerKind::Vsftpd, FtpServerKind::Pyftpdlib),
                         fixtures::FtpServerTestName);

}  // namespace
}  // namespace transfertest
