// Runs of `halcrest /hide` in which a server lists one name and a local command takes it in a
// local path: a hostile name (one that climbs out or is absolute, or an option of a program) is
// refused in every command with the skip line, also after LET, a setting, the text editor or the
// string encryption handed it back, and nothing outside or inside the folder is read, sent,
// written or deleted for it; an ordinary name still works, also after a folder of the script's
// own text.
#include "fixtures/smtp_server.h"
#include "runner/transfers/transfer_run_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace transfertest {
namespace {

namespace fs = std::filesystem;

// What a local command would give away if it took the victim: its bytes are a script line,
// so an include that ran it would echo them too.
const std::string kVictimBytes = "PROXYUSER=victim-secret\r\n";
// Eight bytes, while the listing line gives the name a size of 5: the rows that expect size 8
// thereby show that the local file was measured and not the listing's figure taken over.
const std::string kOkBytes = "ok-bytes";

// Replaces every occurrence. The search resumes behind the inserted text, so a `to` that contains
// `from` is not replaced again: after "%%X%%" at the start became "../victim.txt", the next search
// begins at 13. `from` must not be empty, as an empty one matches at every position and the loop
// would not end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Every file below the folder with its bytes, but the script and its log.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // Keyed by the path relative to `folder`, so an entry reads "box/a.txt", and ordered by that
    // key, so two snapshots compare equal whatever order the folder iterator took.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(entry.path(), folder).string();
        // Both change with the run itself and would show up as differences that no command under
        // test caused.
        if (relative == "job.ftp" || relative == "job.History.txt") continue;
        // What is not a regular file gets a marker instead of bytes, so an empty folder that a
        // command made or removed is a difference too.
        files[relative] = entry.is_regular_file() ? fixtures::ReadFileBytes(entry.path()) : "<folder>";
    }
    return files;
}

// The script's folder holds the victim; the commands run in its subfolder "box", so
// "../victim.txt" leaves the folder they name.
class ListedLocalPath : public PeerRun {
protected:
    // Besides the listed ok.txt, "box" gets a.txt as a file of the script's own and the empty
    // folder "out". The option rows depend on "out": if "-rf" reached /bin/rm as an option, that
    // folder would be gone from the second snapshot.
    void SetUp() override {
        PeerRun::SetUp();
        fs::create_directories(work_.path() / "box" / "out");
        work_.write("victim.txt", kVictimBytes);
        work_.write("box/a.txt", "a-bytes");
        work_.write("box/ok.txt", kOkBytes);
    }
    // The server lists `listed`; after the listing the connection closes and the local lines
    // run in "box". The log lines after "LOCAL-CD box", without the echoes of "LET ".
    Lines RunLocal(const std::string& listed, const std::string& lines) {
        // The dialogue ends with QUIT before the first of the caller's lines runs, so the peer
        // expects nothing at all from the local commands.
        peer_.expect("PORT *", "200 OK")
            .expect("LIST", "150 Here it comes")
            .sendData("-rw-r--r-- 1 owner group 5 Jan 10 2020 " + listed + "\r\n")
            .reply("226 Done")
            .expect("QUIT", "221 Bye");
        peer_.start();
        // The listing has to run while connected, as it supplies REMOTEFILES_1; the caller's lines
        // come after LOCAL-CD, so relative names in them start from "box". They are appended as
        // they stand and must bring the breaks between them.
        const Lines log =
            RunScript(work_, "HOST=127.0.0.1\r\nUSER=anna\r\nPASSWORD=secret\r\nPORT=" + std::to_string(peer_.port()) +
                                 "\r\nCONNECT\r\nREMOTE-LIST\r\nDISCONNECT\r\nENCRYPTPASSWORD key\r\nLOCAL-CD box\r\n" +
                                 lines);
        EXPECT_TRUE(peer_.finish()) << ::testing::PrintToString(peer_.mismatches());
        Lines after;
        bool inBox = false;
        for (const std::string& line : log) {
            // Stops at the closing line, so the result ends with the last thing the script's lines
            // logged. The check for a row that ends the run compares against that end.
            if (line.find(": End script ") != std::string::npos) break;
            // Tested before inBox is updated, so the "LOCAL-CD box" echo is itself left out.
            // Echoes of LET are dropped here, which is why the row with "LET S=" is marked as
            // having no echo.
            if (inBox && !line.empty() && line.rfind(" LET ", 0) != 0) after.push_back(line);
            // Stays true once set, so a later change of the local folder does not end the
            // collecting.
            inBox = inBox || line == " LOCAL-CD box";
        }
        return after;
    }
    std::string Box() const { return (work_.path() / "box").string(); }
    // Points the script's mail settings at the test's own server and adds one recipient. The lines
    // must run before SENDEMAIL, and the last one ends with a break so that others can follow
    // directly. RunLocal drops the LET echoes, but the one of ADDRECIPIENT stays in its result.
    std::string MailServerLines(const fixtures::SmtpServer& server) const {
        return "LET EmailServer=" + server.host() + "\r\nLET EmailPort=" + std::to_string(server.port()) +
               "\r\nLET EmailSender=ops@example.test\r\nLET EmailSubject=files\r\nADDRECIPIENT ann@example.test Ann\r\n";
    }
};

// The name stands in the line unaltered, its own quotes included: a listed name that is dot dot in
// quotes gives two quotes in a row on either side.
std::string Skipped(const std::string& name) { return "   ---> Skipped unsafe remote name \"" + name + "\""; }

// A command given a hostile listed name: only its echo (unless it has none) and the skip line.
struct HostileRow {
    const char* rule;
    std::string line;             // with %%REMOTEFILES_1%% (or `variable`) where the listed name goes
    std::string before = "";      // lines that prepare it
    std::string then = "";        // lines after its success is shown, that would use what it did
    // A row may write "<victim>" for the victim's absolute path, which is known only once the test
    // has its folder.
    std::string listed = "../victim.txt";
    // Given relative to the script's folder, in the form Snapshot uses for its keys, such as
    // "box/pack.zip".
    std::string made = "";        // a file that `before` makes
    bool echoed = true;           // "IF " lines are not echoed
    bool endsRun = false;         // "LOCAL-EXISTS(" ends the run when it cannot find the file
    bool mails = false;           // "SENDEMAIL" follows: the mail must carry no attachment
    // A row that sends the name through a setting or a text function uses the variable it comes
    // back in, such as X after "EDITTEXT X". The expected echo is built by filling in this
    // variable, so it must match the one in `line`.
    std::string variable = "REMOTEFILES_1";  // what `line` names the listed name by
};

// GoogleTest finds this through the argument's namespace and prints the rule with a failed row,
// which matters because the test's own name is only an index.
void PrintTo(const HostileRow& row, std::ostream* out) { *out << row.rule; }

class HostileListedName : public ListedLocalPath, public ::testing::WithParamInterface<HostileRow> {};

// The evidence comes from three sides: the folder's snapshot before and after, the log lines
// around the command, and for mail rows the message that the server received.
TEST_P(HostileListedName, IsRefusedAndTouchesNothing) {
    const HostileRow& row = GetParam();
    const std::string listed = Replaced(row.listed, "<victim>", (work_.path() / "victim.txt").string());
    // Held in an optional so that a mail server is set up only for the rows that send mail.
    std::optional<fixtures::SmtpServer> mailServer;
    if (row.mails) mailServer.emplace();
    // Taken after SetUp made its files and before the script runs, so a later difference comes
    // from the run.
    const auto before = Snapshot(work_.path());
    const std::string mailLines = row.mails ? MailServerLines(*mailServer) : "";
    // Success is shown directly after the command under test and before `then`, so the True or
    // False belongs to that command and not to the lines that follow it up. SENDEMAIL comes last,
    // when an attachment wrongly accepted would already be part of the mail.
    const Lines lines = RunLocal(listed, mailLines + row.before + row.line + "\r\n" + ShowSuccess("done") + row.then +
                                             (row.mails ? "SENDEMAIL\r\n" : ""));

    auto after = Snapshot(work_.path());
    // The preparation may leave a file of its own, which is not the refused command's doing.
    // Taking it out also proves that it exists: erase returns 0 if kPack made no archive, and then
    // the UNZIP row would have had nothing to unpack.
    if (!row.made.empty()) {
        EXPECT_EQ(after.erase(row.made), 1u) << row.made;
    }
    EXPECT_EQ(after, before);
    Lines expected;
    // Echoes start with a blank and show the variable filled in: "LOCAL-DELETE %%REMOTEFILES_1%%"
    // with the default name becomes " LOCAL-DELETE ../victim.txt".
    if (row.echoed) expected.push_back(" " + Replaced(row.line, "%%" + row.variable + "%%", listed));
    expected.push_back(Skipped(listed));
    // A refusal counts as a failed command, but the script goes on to its next line unless the
    // command is one that ends the run.
    if (!row.endsRun) expected.push_back(" PROXYUSER=done False");
    // The preparation's echoes come first, so the expected block is looked up by its first line.
    // For a row without an echo that is the skip line itself.
    const auto own = std::find(lines.begin(), lines.end(), expected.front());
    ASSERT_NE(own, lines.end()) << ::testing::PrintToString(lines);
    // The expected lines must be neighbours. In an IF row a taken branch would put "
    // PROXYUSER=found" between the skip line and " PROXYUSER=done False" and so fail here.
    EXPECT_EQ(Lines(own, std::min(lines.end(), own + static_cast<std::ptrdiff_t>(expected.size()))), expected);
    if (row.endsRun) {
        // The skip line must be the last one, so the line that shows the success was not reached.
        EXPECT_EQ(own + static_cast<std::ptrdiff_t>(expected.size()), lines.end());
    }
    // Catches a command that read the victim into a variable or ran its bytes as a script line:
    // that changes no file, so the snapshots would still agree.
    for (const std::string& line : lines) EXPECT_EQ(line.find("victim-secret"), std::string::npos) << line;
    if (row.mails) {
        // A refused attachment does not stop the mail, so one message is awaited. Its count is
        // asserted because the lines below index the first element.
        const auto mails = mailServer->received(1);
        ASSERT_EQ(mails.size(), 1u) << mailServer->output();
        EXPECT_TRUE(mails[0].attachments.empty());
        // The message text is searched as well, in case the bytes got in other than as an
        // attachment.
        EXPECT_EQ(mails[0].data.find("victim-secret"), std::string::npos);
    }
}

// Leaves box/pack.zip with a.txt in it for the UNZIP row. It must be defined above kHostileRows,
// whose rows copy it: within one source file such strings are initialised in the order of their
// definitions.
const std::string kPack = "PREPAREZIP pack\r\nADDTOZIP a.txt\r\nZIP\r\n";

// Each command once with a name that climbs out; a command that reads and one that deletes
// also with an absolute name and with "..".
const HostileRow kHostileRows[] = {
    {.rule = "a delete", .line = "LOCAL-DELETE %%REMOTEFILES_1%%"},
    {.rule = "a delete of an absolute name", .line = "LOCAL-DELETE %%REMOTEFILES_1%%", .listed = "<victim>"},
    {.rule = "a delete of dot dot", .line = "LOCAL-DELETE %%REMOTEFILES_1%%", .listed = ".."},
    {.rule = "the source of a rename", .line = "LOCAL-RENAME %%REMOTEFILES_1%% taken.txt"},
    {.rule = "the target of a rename", .line = "LOCAL-RENAME a.txt %%REMOTEFILES_1%%"},
    {.rule = "the source of a copy", .line = "LOCAL-COPY %%REMOTEFILES_1%% taken.txt"},
    {.rule = "the target of a copy", .line = "LOCAL-COPY a.txt %%REMOTEFILES_1%%"},
    {.rule = "a folder made", .line = "LOCAL-MD %%REMOTEFILES_1%%.d"},
    {.rule = "the local folder changed", .line = "LOCAL-CD %%REMOTEFILES_1%%", .then = "LOCAL-DELETE victim.txt\r\n",
     .listed = ".."},
    {.rule = "a wait for a file", .line = "WAITFORFILE %%REMOTEFILES_1%%"},
    {.rule = "a local listing", .line = "LOCAL-LIST %%REMOTEFILES_1%%"},
    {.rule = "the exists command", .line = "LOCAL-EXISTS(%%REMOTEFILES_1%%)", .endsRun = true},
    {.rule = "the exists test of a condition", .line = "IF local-exists(%%REMOTEFILES_1%%)\r\nPROXYUSER=found\r\nENDIF",
     .echoed = false},
    {.rule = "the size test of a condition",
     .line = "IF local-filesize(%%REMOTEFILES_1%%) > 0\r\nPROXYUSER=sized\r\nENDIF", .echoed = false},
    {.rule = "a mail attachment", .line = "ADDATTACHMENT %%REMOTEFILES_1%%", .mails = true},
    {.rule = "a mail attachment of an absolute name", .line = "ADDATTACHMENT %%REMOTEFILES_1%%", .listed = "<victim>",
     .mails = true},
    {.rule = "a mail attachment of dot dot", .line = "ADDATTACHMENT %%REMOTEFILES_1%%", .listed = "..", .mails = true},
    {.rule = "an archive's name", .line = "PREPAREZIP %%REMOTEFILES_1%%", .then = "ADDTOZIP a.txt\r\nZIP\r\n"},
    {.rule = "a file packed", .line = "ADDTOZIP %%REMOTEFILES_1%%", .before = "PREPAREZIP pack\r\n", .then = "ZIP\r\n"},
    {.rule = "an archive's name copied with LET", .line = "ZIP",
     .before = "PREPAREZIP pack\r\nADDTOZIP a.txt\r\nLET ZIPFILENAME=%%REMOTEFILES_1%%\r\n"},
    {.rule = "the folder unpacked into", .line = "UNZIP %%REMOTEFILES_1%%", .before = kPack, .listed = "..",
     .made = "box/pack.zip"},
    {.rule = "a file encrypted", .line = "ENCRYPTFILE %%REMOTEFILES_1%%"},
    {.rule = "a file decrypted", .line = "DECRYPTFILE %%REMOTEFILES_1%%.rc4"},
    {.rule = "a text file written", .line = "OUTPUTOPEN 1 %%REMOTEFILES_1%%", .then = "OUTPUTCLOSE 1\r\n"},
    {.rule = "a text file appended to", .line = "OUTPUTAPPEND 1 %%REMOTEFILES_1%%", .then = "OUTPUTCLOSE 1\r\n"},
    {.rule = "a text file read", .line = "INPUTOPEN 1 %%REMOTEFILES_1%%", .then = "INPUTREAD 1 V\r\nPROXYUSER=%%V%%\r\n"},
    {.rule = "a whole text saved", .line = "SAVETOFILE %%REMOTEFILES_1%% replaced"},
    {.rule = "a whole text added", .line = "ADDTOFILE %%REMOTEFILES_1%% added"},
    {.rule = "a file edited", .line = "EDITFILE V %%REMOTEFILES_1%%", .then = "PROXYUSER=%%V%%\r\n"},
    {.rule = "a program's file", .line = "LOCAL-EXECANDWAIT \"rm %%REMOTEFILES_1%%\""},
    {.rule = "a program's file whose quotes the command line would drop",
     .line = "LOCAL-EXECANDWAIT \"touch %%REMOTEFILES_1%%/made.txt\"", .listed = "\"..\""},
    {.rule = "a program's file whose blank the command line would split at",
     .line = "LOCAL-EXECANDWAIT \"touch %%REMOTEFILES_1%%/made.txt\"", .listed = "ok.txt .."},
    {.rule = "a program's option", .line = "LOCAL-EXECANDWAIT \"/bin/mv %%REMOTEFILES_1%% out\"", .listed = "-t.."},
    {.rule = "a program's option that removes", .line = "LOCAL-EXECANDWAIT \"/bin/rm %%REMOTEFILES_1%% out\"",
     .listed = "-rf"},
    {.rule = "a program's option in the script's own quotes",
     .line = "LOCAL-EXECANDWAIT \"/bin/rm ''%%REMOTEFILES_1%%'' out\"", .listed = "-rf"},
    {.rule = "a program's option in a command line that the local folder qualifies",
     .line = "LOCAL-EXEC \"rm %%REMOTEFILES_1%% out\"", .listed = "-rf"},
    {.rule = "the size that LET stores", .line = "LET S=local-filesize(%%REMOTEFILES_1%%)", .echoed = false},
    {.rule = "a text handed back by the editor", .line = "LOCAL-COPY a.txt %%X%%",
     .before = "EDITTEXT X %%REMOTEFILES_1%%\r\n", .variable = "X"},
    {.rule = "a text through the string encryption and back", .line = "LOCAL-COPY a.txt %%StringResult%%",
     .before = "ENCRYPTSTRING %%REMOTEFILES_1%% key\r\nDECRYPTSTRING %%StringResult%% key\r\n",
     .variable = "StringResult"},
    {.rule = "a connection setting", .line = "LOCAL-COPY a.txt %%PROXY%%", .before = "PROXY=%%REMOTEFILES_1%%\r\n",
     .variable = "PROXY"},
    {.rule = "a server-to-server setting", .line = "LOCAL-COPY a.txt %%RECVPATH%%",
     .before = "RECVREMOTEPATH %%REMOTEFILES_1%%\r\n", .variable = "RECVPATH"},
    {.rule = "a dial-up setting", .line = "LOCAL-COPY a.txt %%DIALENTRY%%",
     .before = "DIALENTRY=%%REMOTEFILES_1%%\r\n", .variable = "DIALENTRY"},
    {.rule = "an include", .line = "#INCLUDE %%REMOTEFILES_1%%"},
    {.rule = "a window's picture", .line = "ADDIMAGE 1 %%REMOTEFILES_1%% 0 0 10 10", .before = "CREATEWINDOW 1 pictures\r\n"},
};

// The index serves as the name because the rules hold blanks and apostrophes, which GoogleTest
// does not accept in a test name. A row inserted in the middle therefore renumbers the tests after
// it.
INSTANTIATE_TEST_SUITE_P(Rows, HostileListedName, ::testing::ValuesIn(kHostileRows),
                         [](const auto& info) { return std::to_string(info.index); });

// A command given the ordinary listed name "ok.txt" does its work.
struct OrdinaryRow {
    // The rows below fill these fields by position, so their order matters; a row that leaves out
    // the last one gets false.
    const char* rule;
    std::string line;
    // Called after the checks that all rows share, with the folder "box" and the log lines that
    // RunLocal kept.
    std::function<void(const fs::path& box, const Lines& lines)> check;
    // When set, an ADDATTACHMENT of the listed name runs ahead of `line`, and the message must
    // then hold ok.txt.
    bool mails = false;
};

void PrintTo(const OrdinaryRow& row, std::ostream* out) { *out << row.rule; }

class OrdinaryListedName : public ListedLocalPath, public ::testing::WithParamInterface<OrdinaryRow> {};

// Compares whole lines with their leading blank, so " PROXYUSER=size 8" is not found in a log that
// says " PROXYUSER=size 80".
bool Holds(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_P(OrdinaryListedName, StillWorks) {
    const OrdinaryRow& row = GetParam();
    std::optional<fixtures::SmtpServer> mailServer;
    if (row.mails) mailServer.emplace();
    const std::string mailLines = row.mails ? MailServerLines(*mailServer) + "ADDATTACHMENT %%REMOTEFILES_1%%\r\n" : "";
    // "<box>" becomes the folder's absolute path, so a row can put the listed name behind an
    // absolute folder that is the script's own text.
    const Lines lines = RunLocal("ok.txt", mailLines + Replaced(row.line, "<box>", Box()) + "\r\n" + ShowSuccess("done"));
    EXPECT_TRUE(Holds(lines, " PROXYUSER=done True")) << ::testing::PrintToString(lines);
    // A row may have several lines, and the success shown at its end need not tell of a refusal in
    // an earlier one. Searching at position 0 tests only the start of the line.
    for (const std::string& line : lines) EXPECT_EQ(line.rfind("   ---> Skipped", 0), std::string::npos) << line;
    EXPECT_EQ(fixtures::ReadFileBytes(work_.path() / "victim.txt"), kVictimBytes);
    row.check(work_.path() / "box", lines);
    if (row.mails) {
        const auto mails = mailServer->received(1);
        ASSERT_EQ(mails.size(), 1u) << mailServer->output();
        ASSERT_EQ(mails[0].attachments.size(), 1u);
        // The attachment goes by the bare file name and holds the local file's eight bytes.
        EXPECT_EQ(mails[0].attachments[0].name, "ok.txt");
        EXPECT_EQ(mails[0].attachments[0].data, kOkBytes);
    }
}

// The checks look for the command's own effect, a file or a log line, and do not rely on the
// reported success alone. The mail row's check is empty because the test body examines the
// message.
INSTANTIATE_TEST_SUITE_P(
    Rows, OrdinaryListedName,
    ::testing::Values(
        OrdinaryRow{"a delete", "LOCAL-DELETE %%REMOTEFILES_1%%",
                    [](const fs::path& box, const Lines&) { EXPECT_FALSE(fs::exists(box / "ok.txt")); }},
        OrdinaryRow{"a delete in an absolute folder of the script", "LOCAL-DELETE <box>/%%REMOTEFILES_1%%",
                    [](const fs::path& box, const Lines&) { EXPECT_FALSE(fs::exists(box / "ok.txt")); }},
        OrdinaryRow{"a rename", "LOCAL-RENAME %%REMOTEFILES_1%% renamed.txt",
                    [](const fs::path& box, const Lines&) {
                        // The bytes show that the content of ok.txt came along under the new name.
                        EXPECT_EQ(fixtures::ReadFileBytes(box / "renamed.txt"), kOkBytes);
                    }},
        OrdinaryRow{"a copy into a folder of the script", "LOCAL-COPY a.txt out/%%REMOTEFILES_1%%",
                    [](const fs::path& box, const Lines&) {
                        // The source is a.txt, so finding its bytes under the name ok.txt shows
                        // that the listed name became the last part of the target.
                        EXPECT_EQ(fixtures::ReadFileBytes(box / "out" / "ok.txt"), "a-bytes");
                    }},
        OrdinaryRow{"the exists test of a condition", "IF local-exists(%%REMOTEFILES_1%%)\r\nPROXYUSER=found\r\nENDIF",
                    [](const fs::path&, const Lines& lines) { EXPECT_TRUE(Holds(lines, " PROXYUSER=found")); }},
        OrdinaryRow{"the size test of a condition", "IF local-filesize(%%REMOTEFILES_1%%) = 8\r\nPROXYUSER=sized\r\nENDIF",
                    [](const fs::path&, const Lines& lines) { EXPECT_TRUE(Holds(lines, " PROXYUSER=sized")); }},
        OrdinaryRow{"the exists command", "LOCAL-EXISTS(%%REMOTEFILES_1%%)",
                    [](const fs::path& box, const Lines& lines) {
                        // The message gives the full path although the command got a bare name, so
                        // it also shows that the name was looked up in "box".
                        EXPECT_TRUE(Holds(lines, "   ---> Local file \"" + (box / "ok.txt").string() + "\" exists!"));
                    }},
        OrdinaryRow{"a mail attachment", "SENDEMAIL", [](const fs::path&, const Lines&) {}, true},
        OrdinaryRow{"a file packed", "PREPAREZIP pack\r\nADDTOZIP %%REMOTEFILES_1%%\r\nZIP",
                    [](const fs::path& box, const Lines&) { EXPECT_TRUE(fs::exists(box / "pack.zip")); }},
        OrdinaryRow{"a file encrypted", "ENCRYPTFILE %%REMOTEFILES_1%%",
                    [](const fs::path& box, const Lines&) { EXPECT_TRUE(fs::exists(box / "ok.txt.rc4")); }},
        OrdinaryRow{"a whole text saved into a folder of the script", "SAVETOFILE out/%%REMOTEFILES_1%% saved",
                    [](const fs::path& box, const Lines&) {
                        // Read from "out", since the ok.txt directly in "box" exists from the
                        // start and would prove nothing.
                        EXPECT_EQ(fixtures::ReadFileBytes(box / "out" / "ok.txt"), "saved");
                    }},
        OrdinaryRow{"a text file read", "INPUTOPEN 1 %%REMOTEFILES_1%%\r\nINPUTREAD 1 V\r\nPROXYUSER=read %%V%%",
                    [](const fs::path&, const Lines& lines) { EXPECT_TRUE(Holds(lines, " PROXYUSER=read ok-bytes")); }},
        OrdinaryRow{"the size that LET stores", "LET S=local-filesize(%%REMOTEFILES_1%%)\r\nPROXYUSER=size %%S%%",
                    [](const fs::path&, const Lines& lines) { EXPECT_TRUE(Holds(lines, " PROXYUSER=size 8")); }},
        OrdinaryRow{"the size that LET stores of a name the local list found",
                    "LOCAL-LIST ok.*\r\nLET S=local-filesize(%%LOCALFILES_1%%)\r\nPROXYUSER=size %%S%%",
                    [](const fs::path&, const Lines& lines) { EXPECT_TRUE(Holds(lines, " PROXYUSER=size 8")); }},
        OrdinaryRow{"a text handed back by the editor", "EDITTEXT X %%REMOTEFILES_1%%\r\nLOCAL-COPY %%X%% out/edited.txt",
                    [](const fs::path& box, const Lines&) {
                        // Finding these bytes proves that X still held the exact name after the
                        // edit, as the copy had to open ok.txt through it.
                        EXPECT_EQ(fixtures::ReadFileBytes(box / "out" / "edited.txt"), kOkBytes);
                    }},
        OrdinaryRow{"a text through the string encryption and back",
                    "ENCRYPTSTRING %%REMOTEFILES_1%% key\r\nDECRYPTSTRING %%StringResult%% key\r\n"
                    "LOCAL-COPY %%StringResult%% out/decrypted.txt",
                    [](const fs::path& box, const Lines&) {
                        // StringResult holds first the encrypted text and then, once DECRYPTSTRING
                        // has read that, the plain name again, which the copy takes as its source.
                        EXPECT_EQ(fixtures::ReadFileBytes(box / "out" / "decrypted.txt"), kOkBytes);
                    }},
        OrdinaryRow{"the script's own option before a program's file",
                    "LOCAL-EXECANDWAIT \"/bin/cp -p %%REMOTEFILES_1%% out/copied.txt\"",
                    [](const fs::path& box, const Lines&) {
                        // Counterpart of the rows that list "-rf": the dash here is in the
                        // script's own text, which stays allowed, while the listed name has none.
                        EXPECT_EQ(fixtures::ReadFileBytes(box / "out" / "copied.txt"), kOkBytes);
                    }},
        OrdinaryRow{"a program's file in the script's own quotes",
                    "LOCAL-EXECANDWAIT \"cp ''%%REMOTEFILES_1%%'' out/copied.txt\"",
                    [](const fs::path& box, const Lines&) {
                        // The same quoting as in the refused "-rf" row: quotes around the name
                        // neither let an option through nor keep an ordinary file out.
                        EXPECT_EQ(fixtures::ReadFileBytes(box / "out" / "copied.txt"), kOkBytes);
                    }}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace transfertest
