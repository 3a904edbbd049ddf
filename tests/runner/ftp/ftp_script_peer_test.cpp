// Whole runs of `halcrest /hide` for what real servers will not do on demand: refused and
// unresolvable connections, a server that ends the connection, a run cancelled by SIGTERM in
// the middle of a listing, remote commands without any connection, and listings of other
// systems' servers.
#include "fixtures/fake_ftp_peer.h"
#include "fixtures/socket_io.h"
#include "ftp_run_support.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

namespace {

using fixtures::FakeFtpPeer;
using ftprun::Framed;
using ftprun::Lines;

// Compares whole lines, so a caller passes the text with its leading blank or its "   ---> "
// prefix. A mere part of a line is not found, and an empty log gives false.
bool Holds(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The login that the peer scripts below expect.
std::string PeerLogin(const FakeFtpPeer& peer) {
    // The settings come before CONNECT, which uses the values set by then. The text ends in CRLF,
    // so a test can append its own script lines directly.
    return "HOST=127.0.0.1\r\nUSER=anna\r\nPASSWORD=s3cret-pw\r\nPORT=" + std::to_string(peer.port()) + "\r\nCONNECT\r\n";
}

// Queues the peer's side of one login: the greeting goes out unasked, then USER, PASS and PWD are
// answered in that order. The name and password must match those in PeerLogin. A test calls this
// before its own steps, and once more for a second connection.
void ExpectLogin(FakeFtpPeer& peer, const std::string& greeting = "220 Ready") {
    peer.reply(greeting).expect("USER anna", "331 Password").expect("PASS s3cret-pw", "230 In").expect("PWD", "257 \"/\"");
}

// The pid of the halcrest that this test process started, once it runs.
pid_t RunningHalcrest() {
    // 500 tries with a pause of 10 ms wait about five seconds, plus the time the scans take.
    for (int attempt = 0; attempt < 500; ++attempt) {
        // Entries without a readable stat file, among them processes that end during the scan,
        // fail the extraction below and are passed over.
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::ifstream stat(entry.path() / "stat");
            std::string pid, comm, state;
            long parent = 0;
            // The stat file starts with the pid, the name in parentheses, the state and the
            // parent's pid. Comparing the parent keeps out a halcrest that another test process
            // has started at the same time.
            if (stat >> pid >> comm >> state >> parent && comm == "(halcrest)" && parent == getpid())
                return static_cast<pid_t>(std::stol(pid));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A caller must test for this value before it signals: kill() takes -1 as every process that
    // the caller may signal.
    return -1;
}

// Polls the history file on disk while the run is still writing it, so the caller needs the run on
// another thread. 2000 tries with a pause of 10 ms give it about 20 seconds before the answer is
// false.
bool WaitForLogLine(const ftprun::ScriptRun& run, const std::string& line) {
    for (int attempt = 0; attempt < 2000; ++attempt) {
        if (fixtures::LogHolds(run.folder() / "job.History.txt", line)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// No peer is started here. A failed REMOTE-CD sets success to False, CurrentRemoteDir reads "/"
// before any login, and the script goes on after each of these errors.
TEST(FtpScriptPeer, RemoteCommandsWithoutAConnectionOnlySaySo) {
    ftprun::ScriptRun run;
    Lines log = run.run("REMOTE-CD x\r\nLET OK = success\r\nPROXYUSER=%%OK%% %%CurrentRemoteDir%%\r\nDISCONNECT\r\n"
                        "REMOTE-MD y\r\nREMOTE-DELETE z\r\nDOCOMMAND NOOP\r\nREMOTE-LIST\r\nCHMOD 600 a\r\n");
    const std::string notConnected = "   ---> Error: Not connected to a server!";
    // REMOTE-MD, REMOTE-DELETE and REMOTE-LIST announce their work before they find the connection
    // missing, so they log two lines. REMOTE-CD, DISCONNECT, DOCOMMAND and CHMOD log the error
    // alone.
    EXPECT_EQ(log, Framed({{" REMOTE-CD x", notConnected, " LET OK = success", " PROXYUSER=False /", " DISCONNECT",
                            notConnected, " REMOTE-MD y", "   ---> Remote Make Directory: \"y\"", notConnected,
                            " REMOTE-DELETE z", "   ---> <now>: Deleting z", notConnected, " DOCOMMAND NOOP",
                            notConnected, " REMOTE-LIST", "   ---> Reading remote filelist !", notConnected,
                            " CHMOD 600 a", notConnected}}));
}

TEST(FtpScriptPeer, FailedConnectsSayWhy) {
    // The first CONNECT is refused because nothing listens on this port. A program that took the
    // port between this line and the run would change the result.
    const std::uint16_t refused = fixtures::FreeLoopbackPort();
    ftprun::ScriptRun run;
    // The two dots in the host name enclose an empty label, which no valid name has, so the lookup
    // fails whatever the network offers. 70000 is above 65535, the highest TCP port.
    Lines log = run.run("HOST=127.0.0.1\r\nPORT=" + std::to_string(refused) +
                        "\r\nCONNECT\r\nLET OK = success\r\nPROXYUSER=%%OK%%\r\n"
                        "HOST=nohost..invalid\r\nCONNECT\r\nHOST=\r\nCONNECT\r\n"
                        "HOST=127.0.0.1\r\nPORT=70000\r\nCONNECT\r\n");
    // The refused connection logs two lines, the other three failures one each. The port message
    // must show 70000 as written; cut to 16 bits it would read 4464 (70000 - 65536). For the empty
    // host the message ends in the blank after the colon.
    EXPECT_EQ(log, Framed({{" HOST=127.0.0.1", " PORT=" + std::to_string(refused), " CONNECT",
                            "   ---> Connection to 127.0.0.1 Failed!",
                            "   ---> Unable to Connect. Message: Connection Failed", " LET OK = success",
                            " PROXYUSER=False", " HOST=nohost..invalid", " CONNECT",
                            "   ---> Unable to Connect. Message: Unable to find host: nohost..invalid", " HOST=",
                            " CONNECT", "   ---> Unable to Connect. Message: Unable to find host: ",
                            " HOST=127.0.0.1", " PORT=70000", " CONNECT",
                            "   ---> Unable to Connect. Message: Invalid port: 70000"}}));
}

TEST(FtpScriptPeer, AServerThatEndsTheConnectionIsReported) {
    FakeFtpPeer peer;
    ExpectLogin(peer, "220 QUENVALT'S DRAVENLY READY");
    // 421 is the FTP reply for a service that is closing its control connection, and the peer then
    // really closes it. The first NOOP therefore gets both a reply and a lost connection.
    peer.expect("NOOP", "421 Timeout").closeControl();
    peer.start();
    ftprun::ScriptRun run;
    // NODIALOGS keeps the run going after a failed DOCOMMAND. With dialogs on, the first failure
    // would end the script and REMOTE-CD would never run.
    Lines log = run.run(PeerLogin(peer) + "NODIALOGS\r\nDOCOMMAND NOOP\r\nDOCOMMAND NOOP\r\nREMOTE-CD x\r\n", "s3cret-pw");
    EXPECT_TRUE(peer.finish()) << ::testing::PrintToString(peer.mismatches());
    // The greeting is sent in capitals and the log names the server in mixed case, so this line is
    // derived from the greeting and does not just repeat it.
    EXPECT_TRUE(Holds(log, "   ---> Quenvalt's \"Dravenly\" is the remote FTP Server!"));
    // From here on the lines are looked up one at a time, without order or count, so the moment at
    // which the close is noticed may move them.
    EXPECT_TRUE(Holds(log, "   ---> Status 3 : FTP-connection was terminated (Code: 421)!"));
    EXPECT_TRUE(Holds(log, "   ---> Failure : FTP-connection was terminated (Code: 421)!"));
    EXPECT_TRUE(Holds(log, "   ---> Error: 421 Timeout"));
    EXPECT_TRUE(Holds(log, "   ---> Status 1 : FTP-connection was terminated (Code: 421)!"));
    EXPECT_TRUE(Holds(log, "   ---> Disconnected by peer!"));
    EXPECT_TRUE(Holds(log, "   ---> FTP connection closed!"));
    // The second NOOP either finds the connection gone or sees it go while it waits.
    auto cd = std::find(log.begin(), log.end(), " REMOTE-CD x");
    // The next check reads the line after this one, which needs a valid position.
    ASSERT_NE(cd, log.end());
    // By now the connection counts as gone, however the second NOOP ended, so REMOTE-CD fails
    // before it sends anything.
    EXPECT_EQ(*(cd + 1), "   ---> Error: Not connected to a server!");
}

// Holds a listing open, sends SIGTERM to the running program and checks that it still logs out and
// closes its log. The order matters: the signal may go out only after the log shows that the
// transfer has begun.
TEST(FtpScriptPeer, SigtermCancelsAHeldListingAndEndsTheRun) {
    FakeFtpPeer peer;
    ExpectLogin(peer);
    // The star accepts whatever address the runner announces, since its data port differs from run
    // to run.
    peer.expect("PORT *", "200 ok")
        .expect("LIST", "150 Here")
        .sendDataThenHold("-rw-r--r-- 1 a a 5 Jan  1  2020 x.txt\r\n")
        .reply("226 Done")
        .expect("QUIT", "221 Bye");
    peer.start();
    ftprun::ScriptRun run;
    run.cancelledBy(SIGTERM);
    // The run blocks until halcrest ends, so it gets a thread of its own while this one watches
    // the log and sends the signal. The lambda uses `run` and `peer` by reference. That holds even
    // when an ASSERT leaves early: the future is declared after them, is destroyed first, and its
    // destructor waits for the thread.
    auto finished = std::async(std::launch::async, [&] {
        return run.run(PeerLogin(peer) + "REMOTE-LIST\r\nPROXYUSER=%%NUMREMOTEFILES%%\r\n", "s3cret-pw");
    });
    // From this line on the listing waits on its held connection.
    ASSERT_TRUE(WaitForLogLine(run, "   ---> Starting transaction..."));
    // The search goes by parent, so it finds halcrest only as a direct child of this test process.
    pid_t halcrest = RunningHalcrest();
    // Stops the test on -1, which kill() below would take as a broadcast.
    ASSERT_GT(halcrest, 0);
    kill(halcrest, SIGTERM);
    // Waits for the run to end and passes on an exception thrown in its thread.
    Lines log = finished.get();

    EXPECT_TRUE(peer.finish()) << ::testing::PrintToString(peer.mismatches());
    auto list = std::find(log.begin(), log.end(), " REMOTE-LIST");
    ASSERT_NE(list, log.end());
    // The seventh line is the one waited for above, so the signal falls after this block. PORT's
    // changing arguments appear as <address>.
    EXPECT_EQ(Lines(list, list + 7), (Lines{" REMOTE-LIST", "   ---> Reading remote filelist !",
                                           "   ---> PORT <address>", "   ---> 200 ok", "   ---> LIST ",
                                           "   ---> 150 Here", "   ---> Starting transaction..."}));
    // A cancelled transfer is still closed in the log, and the peer's last step expects a QUIT.
    EXPECT_TRUE(Holds(log, "   ---> Transaction finished..."));
    // The peer sent one complete row before it held the connection. The line would show 1 if that
    // row were counted and 0 if it were dropped, so both values are excluded to prove that the
    // line did not run.
    EXPECT_FALSE(Holds(log, " PROXYUSER=1")) << "the run stops before its next line";
    EXPECT_FALSE(Holds(log, " PROXYUSER=0"));
    // The log ends in the same closing lines as that of a run which was not cancelled.
    EXPECT_EQ(Lines(log.end() - 3, log.end()), (Lines{"", "**** <now>: End script job.ftp ****", ""}));
}

// Two downloads over one connection: the first stalls until the time-out ends it, the second must
// then work as if nothing had happened.
TEST(FtpScriptPeer, TheWatchdogEndsAStalledDownloadAndTheNextOneSucceeds) {
    FakeFtpPeer peer;
    ExpectLogin(peer);
    // The announced size is 10 bytes, but the peer sends just "12345" before it holds the data
    // connection. The five missing bytes never come, so the time-out has to end the transfer.
    peer.expect("TYPE I", "200 ok").expect("SIZE stalled.bin", "213 10").expect("PORT *", "200 ok");
    peer.expect("RETR stalled.bin", "150 Here (10 bytes)").sendDataThenHold("12345").reply("226 Done");
    peer.expect("SIZE next.bin", "213 3").expect("PORT *", "200 ok");
    peer.expect("RETR next.bin", "150 Here (3 bytes)").sendData("abc").reply("226 Done");
    peer.expect("QUIT", "221 Bye");
    peer.start();
    ftprun::ScriptRun run;
    // TRANSTIMEOUT stays set for the second GET, which ends well within two seconds. The success
    // value is printed after each GET because the next command may change it.
    Lines log = run.run(PeerLogin(peer) +
                            "TRANSTIMEOUT=2\r\nGET stalled.bin\r\nLET OK = success\r\nPROXYUSER=%%OK%%\r\n"
                            "GET next.bin\r\nLET OK = success\r\nPROXYUSER=%%OK%%\r\nDISCONNECT\r\n",
                        "s3cret-pw");
    EXPECT_TRUE(peer.finish()) << ::testing::PrintToString(peer.mismatches());
    // The False of the stalled download must come first. The search for True starts from it, so a
    // True logged earlier would not satisfy the test.
    auto failed = std::find(log.begin(), log.end(), " PROXYUSER=False");
    ASSERT_NE(failed, log.end()) << ::testing::PrintToString(log);
    EXPECT_NE(std::find(failed, log.end(), " PROXYUSER=True"), log.end()) << "the time-out stays with its transfer";
    // The bytes that arrived before the time-out stay on disk as a partial file.
    EXPECT_EQ(fixtures::ReadFileBytes(run.folder() / "stalled.bin"), "12345");
    EXPECT_EQ(fixtures::ReadFileBytes(run.folder() / "next.bin"), "abc");
}

// One served listing and the line that the script must log for it. Both tables use this type, but
// their `expected` texts have different forms because their tests print different variables.
struct ListingRow {
    // RowRule turns this into the test's name, so it must be unique within its table and consist
    // of letters, digits and underscores.
    const char* rule;
    std::string settings;  // script lines before the listing
    std::string listing;
    // Compared as a whole line, blanks included. A variable without a value prints as nothing but
    // its separators stay: with one file there are two blanks before the bar, and with no folder
    // the line ends in a blank.
    std::string expected;  // the PROXYUSER line: files, then folders
};

// Rows with empty settings leave the server's system to be detected from the listing, while a
// SERVERTYPE line names it. Some rows hold entries that must not be counted or split: the migrated
// data set is left out, so three entries give 2 files; a VMS name whose details wrap to the next
// line is still one file; and double blanks inside a name survive. VMS names keep their version,
// as in "PUB.DIR;1".
const ListingRow kListingRows[] = {
    {"MvsDataSetsDetected", "",
     "Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname\r\n"
     "SAVE00 3390   2004/06/23  1    1  FB     128  6144  PS    INCOMING.RPTBM023.D061704\r\n"
     "WORK07 3390   2024/02/29  2   45  FB      80  3120  PO  PAYROLL.SOURCE.CNTL\r\n"
     "Migrated                                                PAYROLL.OLD.DATA\r\n",
     " PROXYUSER=2 INCOMING.RPTBM023.D061704 PAYROLL.SOURCE.CNTL | 0 "},
    {"Os2NamesAfterTheTime", "SERVERTYPE=OS2\r\n",
     "             65201      A          08-04-11   10:24  csort.exe\r\n"
     "                 0           DIR   05-12-97   16:44  Maintenance  Desktop\r\n",
     " PROXYUSER=1 csort.exe  | 1 Maintenance  Desktop"},
    {"NetWareAfterTotalDetected", "",
     "total 0\r\n"
     "d [RWCEAFMS] ftpadmin                          512 Jun 25  2007 pandora\r\n"
     "- [RWCEAFMS] ftpadmin                         1234 Jan 03 09:15 notes.txt\r\n",
     " PROXYUSER=1 notes.txt  | 1 pandora"},
    {"VmsWithHeadingDetected", "",
     "Directory ANONYMOUS_ROOT:[000000]\r\n\r\n"
     "README.TXT;4               2  18-APR-2000 10:40:39.90\r\n"
     "THIS-IS-A-VERY-LONG-FILE-NAME.TXT;12\r\n"
     "                          11  19-APR-2000 11:02:05.12\r\n"
     "PUB.DIR;1                  1  18-APR-2000 10:40:39.90\r\n\r\n"
     "Total of 3 files, 14 blocks.\r\n",
     " PROXYUSER=2 README.TXT;4 THIS-IS-A-VERY-LONG-FILE-NAME.TXT;12 | 1 PUB.DIR;1"},
    {"NtDosShiftedColumnsDetected", "",
     "09-13-10  13:08       <DIR>          Program Files\r\n"
     "09-13-10  13:08    23 Control Panel.lnk\r\n"
     "12-03-96  06:38  <DIR>   10 years and under\r\n",
     " PROXYUSER=1 Control Panel.lnk  | 2 Program Files"},
    {"NetWareNamesWithBlanksDetected", "",
     "- [RWCEAFMS] rwinston    19968 Mar 12 15:20 Executive Summary.doc\r\n"
     "d [RWCEAFMS] rwinston      512 Mar 12 15:20 Shared  Files\r\n",
     " PROXYUSER=1 Executive Summary.doc  | 1 Shared  Files"},
    {"Os2FolderByALaterAttributeWord", "SERVERTYPE=OS2\r\n",
     "587823    RSA    DIR   01-08-97   13:58  OS2KRNL\r\n"
     "             65201      A          08-04-11   10:24  csort.exe\r\n",
     " PROXYUSER=1 csort.exe  | 1 OS2KRNL"},
    {"VmsNameWrappedAtTheMargin", "SERVERTYPE=VMSMultinet\r\n",
     "41-VMS-MULTILINE-FILE;1\r\n"
     "10     2-JUL-2003 10:30:08.59  [FTP_CLIENT,SCOT]  (RWED,RWED,RE,)\r\n"
     "PUB.DIR;1                  1  18-APR-2000 10:40:39.90\r\n",
     " PROXYUSER=1 41-VMS-MULTILINE-FILE;1  | 1 PUB.DIR;1"},
};

// Serves the row's listing to REMOTE-LIST, runs `afterList` and looks for the row's expected line.
void ExpectServedListingGives(const ListingRow& row, const std::string& afterList) {
    FakeFtpPeer peer;
    ExpectLogin(peer);
    peer.expect("PORT *", "200 ok").expect("LIST", "150 Here").sendData(row.listing).reply("226 Done");
    // The script has no DISCONNECT, so this QUIT comes from the runner as it closes.
    peer.expect("QUIT", "221 Bye");
    peer.start();
    ftprun::ScriptRun run;
    // The row's settings stand after CONNECT and before REMOTE-LIST, so they are in force when the
    // listing is read.
    Lines log = run.run(PeerLogin(peer) + row.settings + "REMOTE-LIST\r\n" + afterList, "s3cret-pw");
    EXPECT_TRUE(peer.finish()) << ::testing::PrintToString(peer.mismatches());
    EXPECT_TRUE(Holds(log, row.expected)) << ::testing::PrintToString(log);
}

// Without this generator the tests would be numbered 0, 1, 2, and a failure would not say which
// rule it broke.
std::string RowRule(const ::testing::TestParamInfo<ListingRow>& info) { return info.param.rule; }

class ServedListing : public ::testing::TestWithParam<ListingRow> {};

TEST_P(ServedListing, ReachesTheRemoteListVariables) {
    // The counts cover the whole listing, but just two file names and one folder name are printed.
    // The row NtDosShiftedColumnsDetected therefore ends in "2 Program Files" although it lists
    // two folders.
    ExpectServedListingGives(GetParam(), "PROXYUSER=%%NUMREMOTEFILES%% %%REMOTEFILES_1%% %%REMOTEFILES_2%% | "
                                         "%%NUMREMOTEDIRS%% %%REMOTEDIRS_1%%\r\n");
}

INSTANTIATE_TEST_SUITE_P(Rows, ServedListing, ::testing::ValuesIn(kListingRows), RowRule);

// Names and sizes as the script sees them: the first two files, then the folders.
const ListingRow kSizedListingRows[] = {
    {"UnixIsoDatesAndBlankGroupsDetected", "",
     "total 24\r\n"
     "drwxrwxrwx 2 root root  4096 2012-02-07 00:31 notas_servico\r\n"
     "-rw-r--r--   1 root root 190144 2001-04-27 zxJDBC-2.0.1b1.zip\r\n"
     "-rw-r--r--   1 ftp      group with spaces   83853 Jan 22  2001 file.tar.gz\r\n"
     "drwx------ 4 maxm Domain Users 512 Oct 2 10:59 .metadata\r\n",
     " PROXYUSER=2 zxJDBC-2.0.1b1.zip 190144 file.tar.gz 83853 | 2 notas_servico .metadata"},
    {"NtDosGroupedSizesDetected", "",
     "04-08-14  03:09PM  1,234,567 bigfile.bin\r\n"
     "04-08-14  15:09  12.345.678 big file.bin\r\n",
     " PROXYUSER=2 bigfile.bin 1234567 big file.bin 12345678 | 0  "},
};

// A suite of its own, because its script prints sizes after the names and a second folder; rows of
// the first table would not match that form.
class ServedSizedListing : public ::testing::TestWithParam<ListingRow> {};

TEST_P(ServedSizedListing, ReachesTheRemoteListVariablesWithItsSizes) {
    // The sizes pass through number variables, so the grouping marks must be gone: "1,234,567"
    // prints as 1234567 and "12.345.678" as 12345678. With no folders both folder variables are
    // empty, and the expected line ends in two blanks after the 0.
    ExpectServedListingGives(GetParam(), "NUMVARIABLE S1\r\nNUMVARIABLE S2\r\n"
                                         "LET S1 = REMOTESIZES_1\r\nLET S2 = REMOTESIZES_2\r\n"
                                         "PROXYUSER=%%NUMREMOTEFILES%% %%REMOTEFILES_1%% %%S1%% "
                                         "%%REMOTEFILES_2%% %%S2%% | "
                                         "%%NUMREMOTEDIRS%% %%REMOTEDIRS_1%% %%REMOTEDIRS_2%%\r\n");
}

INSTANTIATE_TEST_SUITE_P(Rows, ServedSizedListing, ::testing::ValuesIn(kSizedListingRows), RowRule);

// A DOS listing writes two-digit years; a 1997 file must not pass for one of 2097 when the
// date text is read back (the test locale's short date also has two digits).
TEST(FtpScriptPeer, GetIfNewerSkipsAFileOfLastCenturyFromADosListing) {
    FakeFtpPeer peer;
    ExpectLogin(peer);
    peer.expect("PORT *", "200 ok").expect("LIST", "150 Here")
        .sendData("11-14-97  04:21PM                  953 MYFILE.INI\r\n")
        .reply("226 Done");
    peer.expect("TYPE I", "200 ok").expect("QUIT", "221 Bye");
    peer.start();
    ftprun::ScriptRun run;
    // Nothing named MYFILE.INI is put into the target folder beforehand. The skip must therefore
    // come from the listed date and not from a newer local copy.
    Lines log = run.run(PeerLogin(peer) + "GETIFNEWER MYFILE.INI " + run.folder().string() + "\r\n", "s3cret-pw");
    EXPECT_TRUE(peer.finish()) << ::testing::PrintToString(peer.mismatches());
    EXPECT_TRUE(Holds(log, "   ---> Skipped: MYFILE.INI")) << ::testing::PrintToString(log);
    EXPECT_FALSE(std::filesystem::exists(run.folder() / "MYFILE.INI"));
}

// The connection the server dropped leaves nothing behind: the next CONNECT logs its greeting
// and login without any "FTP-connection was terminated" line of the old connection.
TEST(FtpScriptPeer, AReconnectAfterADroppedConnectionCarriesNoStatusOfTheOldOne) {
    FakeFtpPeer peer;
    ExpectLogin(peer);
    // The peer drops the connection without a reply, unlike the 421 case above, so the loss shows
    // only in the closed connection.
    peer.expect("NOOP").closeControl();
    // The different greeting marks in the log where the second connection begins.
    ExpectLogin(peer, "220 Again");
    peer.expect("QUIT", "221 Bye");
    peer.start();
    ftprun::ScriptRun run;
    // The second CONNECT uses the host, user, password and port that are still set. NODIALOGS lets
    // the script get past the lost NOOP.
    Lines log = run.run(PeerLogin(peer) + "NODIALOGS\r\nDOCOMMAND NOOP\r\nCONNECT\r\nLET OK = success\r\n"
                                          "PROXYUSER=%%OK%%\r\n",
                        "s3cret-pw");
    EXPECT_TRUE(peer.finish()) << ::testing::PrintToString(peer.mismatches());
    EXPECT_TRUE(Holds(log, "   ---> Disconnected by peer!")) << "the drop itself is reported";
    const auto again = std::find(log.begin(), log.end(), "   ---> 220 Again");
    ASSERT_NE(again, log.end()) << ::testing::PrintToString(log);
    // Lines before the new greeting may still speak of the old connection, so the check starts at
    // the greeting and runs to the end of the log.
    for (auto line = again; line != log.end(); ++line)
        EXPECT_EQ(line->find("FTP-connection was terminated"), std::string::npos) << *line;
    EXPECT_TRUE(Holds(log, " PROXYUSER=True"));
}

// A listing whose data connection the server resets fails where it happens: the server's final
// reply and the reason are logged before the command ends, not with the next command.
TEST(FtpScriptPeer, AResetListingLogsWhyItFailed) {
    FakeFtpPeer peer;
    ExpectLogin(peer);
    // The peer sends one complete row and then resets the data connection. The CWD and PWD steps
    // that follow show that the control connection stays usable.
    peer.expect("PORT *", "200 ok").expect("LIST", "150 Here")
        .sendDataThenReset("-rw-r--r-- 1 a a 5 Jan  1  2020 x.txt\r\n")
        .reply("426 Connection reset; transfer aborted")
        .expect("CWD next", "250 ok")
        .expect("PWD", "257 \"/next\"")
        .expect("QUIT", "221 Bye");
    peer.start();
    ftprun::ScriptRun run;
    Lines log = run.run(PeerLogin(peer) + "REMOTE-LIST\r\nLET OK = success\r\nPROXYUSER=%%OK%% %%NUMREMOTEFILES%%\r\n"
                                          "REMOTE-CD next\r\n",
                        "s3cret-pw");
    EXPECT_TRUE(peer.finish()) << ::testing::PrintToString(peer.mismatches());
    const auto list = std::find(log.begin(), log.end(), " REMOTE-LIST");
    // This summary closes the command's output. It also shows that the row received before the
    // reset is not counted.
    const auto end = std::find(log.begin(), log.end(), "   ---> Remote filelist contains 0 files and 0 dirs !");
    ASSERT_NE(list, log.end());
    ASSERT_NE(end, log.end()) << ::testing::PrintToString(log);
    // Cuts out what REMOTE-LIST itself logged. A reason logged late, with REMOTE-CD, would fall
    // outside this range and fail the checks below.
    const Lines listing(list, end);
    // 10054 is the Winsock number for a connection reset by the peer, not the Linux errno value.
    EXPECT_TRUE(Holds(listing, "   ---> Listing data connection failed: Unknown Error No. 10054"))
        << ::testing::PrintToString(log);
    EXPECT_TRUE(Holds(listing, "   ---> 426 Connection reset; transfer aborted"));
    EXPECT_TRUE(Holds(log, " PROXYUSER=False 0"));
}

TEST(FtpScriptPeer, ALogoutThatHangsAtCloseIsCutShortByTheGuardTimer) {
    FakeFtpPeer peer;
    // The runner waits 30 seconds for the answer to QUIT, so the peer's limit for a step has to be
    // longer, or the peer would give up first.
    peer.setStepLimit(std::chrono::seconds(90));
    ExpectLogin(peer);
    // Queued straight after the login, so the QUIT sent at the end of the script is the command
    // that gets no answer.
    peer.stall();
    peer.start();
    ftprun::ScriptRun run;
    Lines log = run.run(PeerLogin(peer), "s3cret-pw");  // the runner gives up on QUIT after 30 s
    EXPECT_TRUE(peer.finish(std::chrono::seconds(10))) << ::testing::PrintToString(peer.mismatches());
    // QUIT must be the last command: the runner did try to log out, and sent nothing more after
    // giving up.
    EXPECT_EQ(peer.transcript().back(), "QUIT");
    EXPECT_EQ(Lines(log.end() - 3, log.end()), (Lines{"", "**** <now>: End script job.ftp ****", ""}));
}

}  // namespace
