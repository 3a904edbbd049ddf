// Runs of `halcrest /hide` against the scripted fake peer, for what real servers will not list:
// names that try to leave the target folder, dates that do not convert, sizes that are no
// numbers, a server without "SIZE".
#include "fixtures/fake_ftp_peer.h"
#include "runner/transfers/transfer_names.h"
#include "runner/transfers/transfer_run_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace transfertest {
namespace {

// Scripts a fake FTP peer with replies a real server would not give, then checks what the run left
// behind: bytes on disk, commands or uploads the peer saw, and the log lines. A test queues the
// peer's steps in the order the client will cause them and makes its local files before it calls
// Run. That order is needed because Run adds the QUIT step, starts the peer and runs the whole
// script; it also fails the test when the peer's script was not followed. The last test has no
// peer and never connects.
const std::string kMode = "  ---> BINARY mode transfer: ";

class TransferPeerRun : public PeerRun {
protected:
    // The transfer commands' own lines between the login and "DISCONNECT".
    Lines Run(const std::string& body) { return TransferLines(RunLog(body)); }
    // What the client sent, one entry per command. It is read after Run, since the peer starts
    // only there.
    Lines Transcript() const { return peer_.transcript(); }
};

// One line of a Unix LIST reply with its CRLF. The name goes in as it is, so quotes, blanks and
// control bytes reach the client unchanged. The default size 5 matches contents such as "hello".
std::string UnixLine(const std::string& name, const std::string& size = "5") {
    return "-rw-r--r-- 1 owner group " + size + " Jan 10 2020 " + name + "\r\n";
}

// Seven names to refuse and one to take. The good name stands last, so its arrival shows that the
// refused ones did not end the set.
const std::string kHostileListing = UnixLine("../x") + UnixLine("a/b") + UnixLine("..") + UnixLine("bad\x01name") +
                                    UnixLine("C:evil") + UnixLine("..\\up") + UnixLine(".") + UnixLine("ok.txt");

Lines UnsafeLines() {
    return {"   ---> Skipped unsafe remote name \"../x\"",      "   ---> Skipped unsafe remote name \"a/b\"",
            "   ---> Skipped unsafe remote name \"..\"",        "   ---> Skipped unsafe remote name \"bad\\x01name\"",
            "   ---> Skipped unsafe remote name \"C:evil\"",    "   ---> Skipped unsafe remote name \"..\\up\"",
            "   ---> Skipped unsafe remote name \".\""};
}

// The same listing goes through a plain set, a set of new files and a numbered set, because each
// command builds its local path for a different rule. Each has a folder of its own, so a stray
// file can be traced to its command.
TEST_F(TransferPeerRun, ListedNamesNeverLeaveTheTargetFolder) {
    std::filesystem::create_directories(work_.path() / "get" / "deep");
    std::filesystem::create_directories(work_.path() / "new");
    std::filesystem::create_directories(work_.path() / "inc");
    Listing("", kHostileListing);
    peer_.expect("TYPE I", "200 Type set");
    Retrieve("ok.txt", "hello");
    // The server keeps the type it accepted: TYPE goes out once per connection.
    Listing("", kHostileListing);
    Retrieve("ok.txt", "again");
    // INCREMENTAL-GET sends its mask with LIST, whereas GET and GETIFNEW above send a bare LIST
    // for the same "*".
    Listing("*", kHostileListing);
    Retrieve("ok.txt", "third");
    Lines lines = Run("GET * get/deep\r\n" + ShowSuccess("get") + "GETIFNEW * new\r\n" + ShowSuccess("new") +
                      "INCREMENTAL-GET * inc\r\n" + ShowSuccess("inc"));
    EXPECT_EQ(fixtures::ReadFileBytes(work_.path() / "get" / "deep" / "ok.txt"), "hello");
    EXPECT_EQ(fixtures::ReadFileBytes(work_.path() / "new" / "ok.txt"), "again");
    // A numbered download starts at 1 even in an empty folder; the plain name ok.txt is not used.
    EXPECT_EQ(fixtures::ReadFileBytes(work_.path() / "inc" / "ok.txt.1"), "third");
    // Where the refused names would land if they were followed: "../x" is get/x seen from
    // get/deep, but x seen from new or inc. "a/b" cut to its last part would be get/deep/b, and
    // "C:evil" without its drive get/deep/evil.
    for (const char* escaped : {"x", "get/x", "get/deep/b", "get/up", "get/deep/evil", "up", "evil"})
        EXPECT_FALSE(std::filesystem::exists(work_.path() / escaped)) << escaped;
    // Counting the entries also catches a refused name that was saved under some spelling the list
    // above does not foresee.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work_.path() / "get" / "deep"), {}), 1);
    // GET writes its mode line before the refusals, GETIFNEW writes one only for the file it
    // fetches, and INCREMENTAL-GET logs the generated name twice. Each command ends with False
    // although ok.txt was saved: a refused name makes the whole set unsuccessful.
    EXPECT_EQ(lines, (Lines{" GET * get/deep", "   ---> <now>: Retrieving * to get/deep", kMode} + UnsafeLines() +
                         Lines{" PROXYUSER=get False", " GETIFNEW * new",
                               "   ---> <now>: Retrieving NEW * to " + Local("new")} +
                         UnsafeLines() +
                         Lines{Blanks(12) + "> <now>: Retrieving NEW " + Local("new") + "/ok.txt", kMode,
                               " PROXYUSER=new False", " INCREMENTAL-GET * inc",
                               "   ---> <now>: Retrieving * to " + Local("inc"), kMode} +
                         UnsafeLines() +
                         Lines{"   ---> Generated Local name \"" + Local("inc") + "/ok.txt.1\"",
                               "   ---> Generated Local name \"" + Local("inc") + "/ok.txt.1\"", " PROXYUSER=inc False"}));
}

// A name from a listing is one name wherever a line uses it: its quotes and blanks are
// characters, and in a local path it stays one name in the folder the script names.
struct ListedNameRow {
    // Text for the reader of the table; the generated test names use the row's index.
    const char* rule;
    std::string listed;  // the one file the listing holds
    // Refers to the listed name as %%REMOTEFILES_1%%, which the REMOTE-LIST before it fills. It
    // may hold two script lines, joined by CRLF, when a LET comes first.
    std::string line;    // the command
    std::string fetched;     // the remote name retrieved, "" when the transfer is refused
    std::string savedAs;     // where it lands, relative to the script's folder
};

// WithParamInterface adds only the parameter; the test base class already comes in through
// TransferPeerRun.
class ListedNameInALine : public TransferPeerRun, public ::testing::WithParamInterface<ListedNameRow> {};

// One body serves both kinds of row. An accepted row must fetch and save under the exact name; a
// refused row must send nothing after the REMOTE-LIST and leave no file.
TEST_P(ListedNameInALine, IsOneNameThatStaysInTheFolder) {
    const ListedNameRow& row = GetParam();
    std::filesystem::create_directories(work_.path() / "in");
    // The only listing of the run, used up by REMOTE-LIST. For a refused row the next step the
    // peer expects is QUIT, so any command in between breaks its script.
    Listing("", UnixLine(row.listed));
    if (!row.fetched.empty()) {
        peer_.expect("TYPE I", "200 Type set").expect("SIZE " + row.fetched, "213 5");
        Retrieve(row.fetched, "hello");
        // A move deletes the remote file only after its transfer has ended, so DELE is queued
        // behind the RETR steps.
        if (row.line.rfind("MOVETOLOCAL", 0) == 0) peer_.expect("DELE " + row.fetched, "250 Deleted");
    }
    const Lines lines = Run("REMOTE-LIST\r\n" + row.line + "\r\n" + ShowSuccess("done"));
    const Lines transcript = Transcript();
    // This guards refused rows alone: when the row names a fetched file, both conditions are false
    // whatever the command is.
    for (const std::string& command : transcript) {
        EXPECT_NE(command.rfind("RETR", 0) == 0 && row.fetched.empty(), true) << command;
        EXPECT_NE(command.rfind("DELE", 0) == 0 && row.fetched.empty(), true) << command;
    }
    if (row.fetched.empty()) {
        // The comparison below steps back two lines from the end, which needs at least two lines.
        ASSERT_GE(lines.size(), 2u);
        // Only the end of the log is compared, because the echoes above it differ from row to row.
        EXPECT_EQ(Lines(lines.end() - 2, lines.end()),
                  (Lines{"   ---> Skipped unsafe remote name \"" + row.listed + "\"", " PROXYUSER=done False"}));
        std::size_t entries = 0;
        // The walk is recursive so that a file dropped inside "in" is counted as well.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(work_.path())) {
            (void)entry;
            ++entries;
        }
        EXPECT_EQ(entries, 3u) << "only job.ftp, its log and the folder in";
    } else {
        EXPECT_EQ(lines.back(), " PROXYUSER=done True");
        EXPECT_EQ(fixtures::ReadFileBytes(work_.path() / row.savedAs), "hello");
    }
}

// The first five rows are accepted, the others refused. In the first one the listed name is a"
// ".profile. Pasted as plain text, the command would become GET "a" ".profile", two arguments:
// remote file a, local file .profile. The row expects one RETR of the whole name and one local
// file called the same. The refused rows place a name in the local argument, the remote argument
// or a LET copy, so that each way into a path is covered.
INSTANTIATE_TEST_SUITE_P(
    Rows, ListedNameInALine,
    ::testing::Values(
        ListedNameRow{"quotes inside a quoted reference are characters", "a\" \".profile",
                      "GET \"%%REMOTEFILES_1%%\"", "a\" \".profile", "a\" \".profile"},
        ListedNameRow{"blanks inside an unquoted reference are characters", "a b c.txt", "GET %%REMOTEFILES_1%%",
                      "a b c.txt", "a b c.txt"},
        ListedNameRow{"into a folder the script names", "a \"b\".txt",
                      "GET \"%%REMOTEFILES_1%%\" \"in/%%REMOTEFILES_1%%\"", "a \"b\".txt", "in/a \"b\".txt"},
        ListedNameRow{"a move of a plain name", "m.txt", "MOVETOLOCAL %%REMOTEFILES_1%%", "m.txt", "m.txt"},
        ListedNameRow{"a LET copy of a folder and a name", "ok.txt", "LET P=in/%%REMOTEFILES_1%%\r\nGET %%REMOTEFILES_1%% %%P%%",
                      "ok.txt", "in/ok.txt"},
        ListedNameRow{"quotes that would pick the local path", "a\" \"/home/user/.profile",
                      "GET \"%%REMOTEFILES_1%%\"", "", ""},
        ListedNameRow{"a name climbing out as the local argument", "../../../tmp/x",
                      "GET %%REMOTEFILES_1%% %%REMOTEFILES_1%%", "", ""},
        ListedNameRow{"an absolute name inside a folder", "/tmp/x",
                      "GET \"%%REMOTEFILES_1%%\" \"in/%%REMOTEFILES_1%%\"", "", ""},
        ListedNameRow{"a name with a folder saved under its last part", "sub/x.txt", "GET %%REMOTEFILES_1%%", "", ""},
        ListedNameRow{"dot dot as a folder's file", "..", "GET a.txt in/%%REMOTEFILES_1%%", "", ""},
        ListedNameRow{"dot as the local name of a move", ".", "MOVETOLOCAL a.txt %%REMOTEFILES_1%%", "", ""},
        ListedNameRow{"an append into the parent", "..", "APPEND-GET a.txt %%REMOTEFILES_1%%/x", "", ""},
        ListedNameRow{"a resume into the parent", "..", "RESUME-GET a.txt %%REMOTEFILES_1%%/x", "", ""},
        ListedNameRow{"an upload of a file outside", "../secret.txt", "SEND %%REMOTEFILES_1%%", "", ""},
        ListedNameRow{"a LET copy keeps the name one name", "../x", "LET P=in/%%REMOTEFILES_1%%\r\nGET a.txt %%P%%", "", ""},
        ListedNameRow{"a tree into the parent", "..", "GETTREE /pub/*.* %%REMOTEFILES_1%%", "", ""}),
    [](const auto& info) { return std::to_string(info.index); });

// A listing that names one file twice: the second would overwrite the first download and its
// move would delete what was saved.
TEST_F(TransferPeerRun, AListedNameTwiceIsFetchedAndMovedOnce) {
    Listing("", UnixLine("a.txt") + UnixLine("a.txt"));
    peer_.expect("TYPE I", "200 Type set");
    Retrieve("a.txt", "first");
    // One RETR and one DELE are all the peer allows; a second fetch or delete of a.txt would leave
    // its script.
    peer_.expect("DELE a.txt", "250 Deleted");
    Lines lines = Run("MOVETOLOCAL *.txt\r\n" + ShowSuccess("moved"));
    EXPECT_EQ(fixtures::ReadFileBytes(work_.path() / "a.txt"), "first");
    // The second entry is skipped because its local path was already used by this command, and
    // that skip makes the move report False.
    EXPECT_EQ(lines, (Lines{" MOVETOLOCAL *.txt", "   ---> <now>: Retrieving *.txt to " + work_.path().string(), kMode,
                            "   ---> Skipped \"a.txt\": \"" + Local("a.txt") +
                                "\" is the name of another file of this command",
                            " PROXYUSER=moved False"}));
}

// Takes a string rather than a char because the Cyrillic letter is two bytes long.
std::string Repeated(const std::string& letter, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += letter;
    return text;
}

// The log line shows the first 64 characters and counts characters: a UTF-8 letter is one, and
// so is a byte that starts none (Latin-1), which the line shows as it is.
TEST_F(TransferPeerRun, EveryTooLongListedNameIsSkippedWithAShortenedLogLine) {
    std::filesystem::create_directories(work_.path() / "long");
    // Exactly at the limit and therefore accepted; the name of 'c' below is one character longer
    // and refused.
    const std::string longest(runner::kLongestLocalName, 'n');
    const std::string cyrillic = "\xD0\xB6", latin1Micro = "\xB5";
    // Six names to refuse, then the one that fits. The 130 Cyrillic letters are 260 bytes but must
    // be counted as 130. The 41 letters with a backslash are 42 characters in 83 bytes: below 64
    // characters, so the log shows that name whole, without dots or a count.
    Listing("", UnixLine(std::string(20000, 'a')) + UnixLine(std::string(100000, 'b')) +
                    UnixLine(std::string(runner::kLongestLocalName + 1, 'c')) + UnixLine(Repeated(cyrillic, 130)) +
                    UnixLine(Repeated(cyrillic, 41) + "\\") + UnixLine(Repeated(latin1Micro, 300)) +
                    UnixLine(longest));
    peer_.expect("TYPE I", "200 Type set");
    Retrieve(longest, "fits");
    Lines lines = Run("GET * long\r\n" + ShowSuccess("set"));
    EXPECT_EQ(fixtures::ReadFileBytes(work_.path() / "long" / longest), "fits");
    // Builds the line for names longer than 64 characters: 64 letters, three dots, and the length
    // of the full name.
    auto skipped = [](const std::string& letter, std::size_t length) {
        return "   ---> Skipped unsafe remote name \"" + Repeated(letter, 64) + "...\" (" + std::to_string(length) +
               " characters)";
    };
    EXPECT_EQ(lines, (Lines{" GET * long", "   ---> <now>: Retrieving * to " + Local("long"), kMode,
                            skipped("a", 20000), skipped("b", 100000), skipped("c", runner::kLongestLocalName + 1),
                            skipped(cyrillic, 130),
                            "   ---> Skipped unsafe remote name \"" + Repeated(cyrillic, 41) + "\\\"",
                            skipped(latin1Micro, 300), " PROXYUSER=set False"}));
}

TEST_F(TransferPeerRun, ALinkPlantedInTheTargetFolderIsNotFollowed) {
    std::filesystem::create_directories(work_.path() / "target");
    // The link leads here. Opening target/ok.txt for writing would follow it and replace "keep".
    fixtures::WriteFileBytes(work_.path() / "victim.txt", "keep");
    // Without the link the file would simply be created and the test would show nothing, so a
    // failure here ends it.
    ASSERT_EQ(symlink((work_.path() / "victim.txt").c_str(), (work_.path() / "target" / "ok.txt").c_str()), 0);
    Listing("", UnixLine("ok.txt"));
    peer_.expect("TYPE I", "200 Type set");
    // The client refuses the file before it asks for it: no PORT, no RETR.
    const Lines log = RunLog("GET * target\r\n" + ShowSuccess("set"));
    EXPECT_EQ(fixtures::ReadFileBytes(work_.path() / "victim.txt"), "keep");
    EXPECT_EQ(TransferLines(log), (Lines{" GET * target", "   ---> <now>: Retrieving * to " + Local("target"), kMode,
                                         " PROXYUSER=set False"}));
    // TransferLines does not keep lines that begin with "Cannot create", so the reason is searched
    // for in the whole log.
    const std::string reason = "   ---> Cannot create file \"" + Local("target/ok.txt") + "\": it is a link";
    EXPECT_NE(std::find(log.begin(), log.end(), reason), log.end()) << ::testing::PrintToString(log);
}

// A VM listing keeps its own date words, which the date conversion does not take: such a
// remote file counts as dated now. NEWER skips a local file dated tomorrow and takes a missing
// one; OLDER then takes the file dated tomorrow and skips the one just written.
TEST_F(TransferPeerRun, ListingDatesThatDoNotConvertCountAsNow) {
    // The first two columns become one name, REPORT.TXT and NEW.TXT. Read as a real date, 1999
    // would make NEW.TXT older than the copy just written and OLDER would fetch it again; its skip
    // shows that the date counted as now.
    const std::string vm = "REPORT   TXT  V  80  12  1  1999-01-10 12:34:56 DISK\r\n"
                           "NEW      TXT  V  80  12  1  1999-01-10 12:34:56 DISK\r\n";
    std::filesystem::create_directories(work_.path() / "v");
    fixtures::WriteFileBytes(work_.path() / "v" / "REPORT.TXT", "mine");
    // A whole day ahead, so that the time the run takes cannot change the comparison.
    SetModified(work_.path() / "v" / "REPORT.TXT", std::time(nullptr) + kDay);
    Listing("", vm);
    peer_.expect("TYPE I", "200 Type set");
    Retrieve("NEW.TXT", "new");
    Listing("", vm);
    Retrieve("REPORT.TXT", "report");
    Lines lines = Run("SERVERTYPE=VM\r\nGETIFNEWER *.TXT v\r\n" + ShowSuccess("newer") + "GETIFOLDER *.TXT v\r\n");
    EXPECT_EQ(fixtures::ReadFileBytes(work_.path() / "v" / "NEW.TXT"), "new");
    EXPECT_EQ(fixtures::ReadFileBytes(work_.path() / "v" / "REPORT.TXT"), "report");
    // Each command writes one mode line of its own and one more for each file it fetches. A skip
    // because of the date is no failure: the first command still reports True.
    EXPECT_EQ(lines, (Lines{" SERVERTYPE=VM", " GETIFNEWER *.TXT v", "   ---> <now>: Retrieving NEWER *.TXT to " + Local("v"),
                            kMode, "   ---> Skipped: REPORT.TXT", kMode, " PROXYUSER=newer True",
                            " GETIFOLDER *.TXT v", "   ---> <now>: Retrieving OLDER *.TXT to " + Local("v"), kMode,
                            kMode, "   ---> Skipped: NEW.TXT"}));
}

TEST_F(TransferPeerRun, ASizeThatIsNoNumberIsNeverEvaluated) {
    // The bad size stands between two good files. The peer has a RETR step for a.txt only, so the
    // test also shows that c.txt is not fetched after the error.
    Listing("", UnixLine("a.txt") + "-rw-r--r-- 1 owner group 1+1 Jan 10 2020 b.txt\r\n" + UnixLine("c.txt"));
    peer_.expect("TYPE I", "200 Type set");
    Retrieve("a.txt", "a");
    Lines lines = Run("GET *.txt\r\n" + ShowSuccess("set"));
    // The text 1+1 is quoted in the error as it was listed, not worked out to 2, and the set ends
    // with False.
    EXPECT_EQ(lines, (Lines{" GET *.txt", "   ---> <now>: Retrieving *.txt to " + work_.path().string(), kMode,
                            "   ---> Error during GET: '1+1' is not a valid integer value", " PROXYUSER=set False"}));
}

TEST_F(TransferPeerRun, ResumedUploadsTakeTheListedSizeWhenSizeIsNotImplemented) {
    const std::string whole = testsupport::Pattern(3000, 11);
    fixtures::WriteFileBytes(work_.path() / "up.bin", whole);
    fixtures::WriteFileBytes(work_.path() / "other.bin", "other");
    // The 502 says nothing about the file, so the client turns to the listing and resumes at 1000.
    // Of the 3000 bytes, the last 2000 then go out with APPE.
    peer_.expect("TYPE I", "200 Type set").expect("SIZE up.bin", "502 SIZE not implemented");
    Listing("", UnixLine("up.bin", "1000"));
    peer_.expect("PORT *", "200 OK").expect("APPE up.bin", "150 Go");
    peer_.receiveData().reply("226 Done");
    // A 550 is taken as a missing file: no listing follows, and the whole file is stored with
    // STOR.
    peer_.expect("SIZE other.bin", "550 No such file");
    peer_.expect("PORT *", "200 OK").expect("STOR other.bin", "150 Go");
    peer_.receiveData().reply("226 Done");
    Lines lines = Run("RESUME-SEND up.bin\r\nRESUME-SEND other.bin\r\n" + ShowSuccess("resumed"));
    ASSERT_EQ(peer_.uploads().size(), 2u);
    EXPECT_EQ(HashOf(peer_.uploads()[0]), HashOf(whole.substr(1000)));
    EXPECT_EQ(peer_.uploads()[1], "other");
    // No file of this name may stay beside the source after a resumed upload.
    EXPECT_FALSE(std::filesystem::exists(work_.path() / "up.bin$TMP$"));
    EXPECT_EQ(lines, (Lines{" RESUME-SEND up.bin", "   ---> <now>: Sending " + Local("up.bin") + " to up.bin",
                            "   ---> Check \"up.bin\" existence and size...", "   ---> Failed to finish requested command.",
                            "   ---> FTP Server responded with No-can-do so try another method...", kMode,
                            " RESUME-SEND other.bin", "   ---> <now>: Sending " + Local("other.bin") + " to other.bin",
                            "   ---> Check \"other.bin\" existence and size...",
                            "   ---> Failed to finish requested command.", kMode, " PROXYUSER=resumed True"}));
}

// VMS servers take a folder without "/" as the name of every file of a set; the at sign of
// HP3000 marks sets in its place, so a "*" alone names one file.
TEST_F(TransferPeerRun, ServerTypesShapeNamesAndSets) {
    fixtures::WriteFileBytes(work_.path() / "x1.txt", "one");
    fixtures::WriteFileBytes(work_.path() / "x2.txt", "two");
    peer_.expect("TYPE I", "200 Type set");
    // Both files go to the same remote name, since [INCOMING] holds no "/" and no file name is
    // added to it.
    for (int i = 0; i < 2; ++i) {
        peer_.expect("PORT *", "200 OK").expect("STOR [INCOMING]", "150 Go");
        peer_.receiveData().reply("226 Done");
    }
    // SIZE and RETR carry the star unchanged and no LIST is scripted, which is how a single file
    // is fetched.
    peer_.expect("SIZE a*.txt", "213 4");
    Retrieve("a*.txt", "star");
    Lines lines = Run("SERVERTYPE=VMSUCX\r\nSEND x*.txt [INCOMING]\r\nSERVERTYPE=HP3000\r\nGET a*.txt\r\n" +
                      ShowSuccess("star"));
    EXPECT_EQ(peer_.uploads(), (Lines{"one", "two"}));
    EXPECT_EQ(fixtures::ReadFileBytes(work_.path() / "a*.txt"), "star");
    EXPECT_EQ(lines, (Lines{" SERVERTYPE=VMSUCX", " SEND x*.txt [INCOMING]",
                            "   ---> <now>: Sending " + Local("x*.txt") + " to [INCOMING]",
                            Blanks(23) + "Processing:  x1.txt to [INCOMING]", kMode,
                            Blanks(23) + "Processing:  x2.txt to [INCOMING]", kMode, " SERVERTYPE=HP3000",
                            " GET a*.txt", "   ---> <now>: Retrieving a*.txt to " + Local("a*.txt"), kMode,
                            "   ---> Check \"a*.txt\" existence and size...", " PROXYUSER=star True"}));
}

TEST(TransferWithoutConnection, ModeSwitchesStillSetTheModeAndTransfersDoNothing) {
    // ASCII logs its switch but reports False without a connection. OK is set to True before GET,
    // so the second False can only come from GET itself.
    fixtures::TempFolder work("halcrest-transfer-offline");
    Lines log = RunScript(work, "ASCII\r\n" + ShowSuccess("ascii") + "LET OK = True\r\nGET a.txt\r\n" +
                                    ShowSuccess("get") + "GENERATEREMOTENAME V name.txt\r\nPROXYUSER=%%V%%\r\n");
    // The last line shows that GENERATEREMOTENAME still fills V offline, with the name as given
    // and no number.
    const Lines expected{" ASCII",
                         "   ---> ASCII transfer on!",
                         " LET OK = success",
                         " PROXYUSER=ascii False",
                         " LET OK = True",
                         " GET a.txt",
                         "   ---> Error: Not connected to a server!",
                         " LET OK = success",
                         " PROXYUSER=get False",
                         " GENERATEREMOTENAME V name.txt",
                         "   ---> Error: Not connected to a server!",
                         " PROXYUSER=name.txt"};
    // The first two log lines are left out of the comparison, hence the 2. The log is not passed
    // through TransferLines, which keeps nothing before a "Connected" line.
    ASSERT_GE(log.size(), expected.size() + 2);
    EXPECT_EQ(Lines(log.begin() + 2, log.begin() + 2 + static_cast<long>(expected.size())), expected);
}

}  // namespace
}  // namespace transfertest
