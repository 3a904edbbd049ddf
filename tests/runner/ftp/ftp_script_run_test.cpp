// Whole runs of `halcrest /hide` against vsftpd and pyftpdlib on 127.0.0.1: the exact log,
// what the served folder holds afterwards and the commands the server received.
#include "fixtures/ftp_server.h"
#include "ftp_run_support.h"

#include <algorithm>
#include <functional>

namespace {

using fixtures::FtpServer;
using fixtures::FtpServerKind;
using ftprun::Framed;
using ftprun::Lines;

// The replies of one server kind, as the log shows them after "   ---> ".
struct Replies {
    // RepliesOf fills these members by position. All of them are strings, so a text in the wrong
    // place still compiles; a member that is added or moved needs the same change in both lists
    // there.
    std::string greeting, userOk, loginOk, cwdMissing, mkdExists, port, list, listDone, dele, deleMissing, rnfr,
        rnto, rnfrMissing, chmod, rexec, noop, bogus, quit;
    // Functions, because these replies can name the folder: pwd("/new") gives a text with "/new"
    // in quotes.
    std::function<std::string(const std::string&)> pwd, cwd, mkd;
};

// The texts are compared word for word, and both greetings hold a version number. Another server
// version can therefore fail the login part of these tests without any change in the runner.
Replies RepliesOf(FtpServerKind kind) {
    if (kind == FtpServerKind::Vsftpd)
        return {"220 (vsFTPd 3.0.3)", "331 Please specify the password.", "230 Login successful.",
                "550 Failed to change directory.", "550 Create directory operation failed.",
                "200 PORT command successful. Consider using PASV.", "150 Here comes the directory listing.",
                "226 Directory send OK.", "250 Delete operation successful.", "550 Delete operation failed.",
                "350 Ready for RNTO.", "250 Rename successful.", "550 RNFR command failed.",
                "200 SITE CHMOD command ok.", "500 Unknown SITE command.", "200 NOOP ok.", "500 Unknown command.",
                "221 Goodbye.",
                [](const std::string& dir) { return "257 \"" + dir + "\" is the current directory"; },
                [](const std::string&) { return std::string("250 Directory successfully changed."); },
                [](const std::string& dir) { return "257 \"" + dir + "\" created"; }};
    // Taken for any kind other than vsftpd. Here the reply to CWD repeats the folder, while
    // vsftpd's is a fixed sentence whose function ignores its argument.
    return {"220 pyftpdlib 1.5.7 ready.", "331 Username ok, send password.", "230 Login successful.",
            "550 No such file or directory.", "550 File exists.", "200 Active data connection established.",
            "125 Data connection already open. Transfer starting.", "226 Transfer complete.", "250 File removed.",
            "550 No such file or directory.", "350 Ready for destination name.", "250 Renaming ok.",
            "550 No such file or directory.", "200 SITE CHMOD successful.",
            "500 Command \"SITE REXEC\" not understood.", "200 I successfully did nothing'.",
            "500 Command \"BOGUS\" not understood.", "221 Goodbye.",
            [](const std::string& dir) { return "257 \"" + dir + "\" is the current directory."; },
            [](const std::string& dir) { return "250 \"" + dir + "\" is the current directory."; },
            [](const std::string& dir) { return "257 \"" + dir + "\" directory created."; }};
}

// "   ---> " before each text.
Lines Reported(std::initializer_list<std::string> texts) {
    Lines lines;
    for (const auto& text : texts) lines.push_back("   ---> " + text);
    return lines;
}

// A server that closes right after its goodbye may have the close reported before the reply.
Lines WithoutEarlyCloseReport(Lines log) {
    // The usual order is QUIT, the reply, the close report, and then nothing is erased. A report
    // directly after QUIT is removed, since DisconnectLog expects it after the reply. The log is a
    // copy, so the caller's lines stay as they were.
    for (std::size_t i = 1; i < log.size(); ++i)
        if (log[i - 1] == "   ---> QUIT" && log[i] == "   ---> Request Close Socket") log.erase(log.begin() + i);
    return log;
}

// Gives each test its own server and script run, and builds the expected log from blocks for
// login, listing and logout. The tests then spell out just the lines of the commands they are
// about.
class FtpScriptRun : public ::testing::TestWithParam<FtpServerKind> {
protected:
    void SetUp() override {
        server_ = std::make_unique<FtpServer>(GetParam());
        // Must be the same kind as the server above, because the expected logs are built from
        // these texts.
        r_ = RepliesOf(GetParam());
    }

    // User, password and port are read from the running server, so this works only after SetUp.
    std::string Login() const {
        return "HOST=127.0.0.1\r\nUSER=" + server_->user() + "\r\nPASSWORD=" + server_->password() + "\r\nPORT=" +
               std::to_string(server_->port()) + "\r\nCONNECT\r\n";
    }
    // The password must not appear in either place: the script line is logged as "Password
    // <hidden>" and the command as "PASS " with nothing after it. The PWD at the end is part of
    // the login and gives the starting folder "/".
    Lines LoginLog() const {
        Lines log{" HOST=127.0.0.1", " USER=" + server_->user(), " Password <hidden>",
                  " PORT=" + std::to_string(server_->port()), " CONNECT"};
        for (const auto& line : Reported({r_.greeting, "USER " + server_->user(), r_.userOk, "PASS ", r_.loginOk,
                                          "<now>: Connected to 127.0.0.1", "PWD", r_.pwd("/")}))
            log.push_back(line);
        return log;
    }
    Lines DisconnectLog() const {
        Lines log{" DISCONNECT"};
        for (const auto& line : Reported({"QUIT", r_.quit, "Request Close Socket"})) log.push_back(line);
        return log;
    }
    // The mask is what goes to the server after LIST. An empty one asks for the whole folder and
    // leaves "LIST " with its blank at the end. Addresses and byte counts vary, so they appear as
    // placeholders.
    Lines ListingLog(const std::string& mask) const {
        return Reported({"PORT <address>", r_.port, "LIST " + mask, r_.list, "Starting transaction...",
                         "Transaction finished...", "Received <n> Bytes", r_.listDone});
    }
    Lines Run(const std::string& script) { return WithoutEarlyCloseReport(run_.run(script, server_->password())); }
    Lines Commands() const { return server_->receivedCommands("QUIT"); }
    // Matches the complete command with its arguments, so "DELE a" does not match "DELE a.tmp".
    bool Received(const std::string& command) const {
        Lines commands = Commands();
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }

    // Declared before run_, so the server is destroyed after it; members are destroyed in reverse
    // order.
    std::unique_ptr<FtpServer> server_;
    Replies r_;
    ftprun::ScriptRun run_;
};

TEST_P(FtpScriptRun, ConnectsAndDisconnects) {
    Lines log = Run(Login() + "LET OK = success\r\nPROXYUSER=%%OK%% %%CurrentRemoteDir%%\r\nDISCONNECT\r\n");
    EXPECT_EQ(log, Framed({LoginLog(), {" LET OK = success", " PROXYUSER=True /"}, DisconnectLog()}));
    // The full list of commands shows that a plain session sends nothing beyond login, PWD and
    // QUIT. The password is masked in this list.
    EXPECT_EQ(Commands(), (Lines{"USER " + server_->user(), "PASS ****", "PWD", "QUIT"}));
}

TEST_P(FtpScriptRun, MakesAndChangesRemoteFolders) {
    // Exists before the script starts, so that the later REMOTE-MD /old is refused.
    server_->makeDir("old");
    Lines log = Run(Login() +
                    "REMOTE-MD new\r\nREMOTE-CD new\r\n"
                    "REMOTE-CD missing\r\nLET OK = success\r\nPROXYUSER=%%OK%% %%CurrentRemoteDir%%\r\n"
                    "REMOTE-MD /old\r\nLET OK = success\r\nPROXYUSER=%%OK%%\r\nDISCONNECT\r\n");
    EXPECT_TRUE(server_->exists("new"));
    // The script gives the relative name "new", and the server answers with the full path "/new".
    Lines body{" REMOTE-MD new", "   ---> Remote Make Directory: \"new\"", "   ---> MKD new",
               "   ---> " + r_.mkd("/new"), " REMOTE-CD new"};
    for (const auto& l : Reported({"CWD new", r_.cwd("/new"), "PWD", r_.pwd("/new")})) body.push_back(l);
    body.push_back(" REMOTE-CD missing");
    // After a refused CWD the runner asks for the folder again. CurrentRemoteDir therefore still
    // reads "/new" while success is False.
    for (const auto& l : Reported({"CWD missing", r_.cwdMissing, "Failed to change remote directory.", "PWD",
                                   r_.pwd("/new")}))
        body.push_back(l);
    for (const auto& l : Lines{" LET OK = success", " PROXYUSER=False /new", " REMOTE-MD /old",
                               "   ---> Remote Make Directory: \"/old\""})
        body.push_back(l);
    // A failure is logged twice, first in general words and then with the server's reply.
    for (const auto& l : Reported({"MKD /old", r_.mkdExists, "Failed to make remote directory.",
                                   "Error: Remote Make Directory: " + r_.mkdExists}))
        body.push_back(l);
    body.push_back(" LET OK = success");
    body.push_back(" PROXYUSER=False");
    EXPECT_EQ(log, Framed({LoginLog(), body, DisconnectLog()}));
}

TEST_P(FtpScriptRun, DeletesAndRenamesOneNameOrAWildcardSet) {
    // Each file holds its own name, so its content still shows where it came from after a rename.
    for (const char* name : {"a.tmp", "b.tmp", "keep.txt", "r1.log", "r2.log"}) server_->writeFile(name, name);
    // The name fits *.tmp but belongs to a folder, which the wildcard delete must leave alone.
    server_->makeDir("dir.tmp");
    Lines log = Run(Login() +
                    "REMOTE-DELETE *.tmp\r\nLET OK = success\r\nPROXYUSER=%%OK%%\r\n"
                    "REMOTE-DELETE nothere.txt\r\nLET OK = success\r\nPROXYUSER=%%OK%%\r\n"
                    "REMOTE-RENAME keep.txt kept.txt\r\nREMOTE-RENAME r*.log s*.log\r\n"
                    "REMOTE-RENAME gone.txt x.txt\r\nLET OK = success\r\nPROXYUSER=%%OK%%\r\n"
                    "REMOTE-DELETE *.none\r\nLET OK = success\r\nPROXYUSER=%%OK%%\r\nDISCONNECT\r\n");
    Lines body{" REMOTE-DELETE *.tmp", "   ---> <now>: Deleting *.tmp"};
    auto add = [&](const Lines& lines) { body.insert(body.end(), lines.begin(), lines.end()); };
    // For a wildcard delete or rename the runner lists the whole folder without a mask and picks
    // the matching names itself. This works the same on both servers.
    add(ListingLog(""));
    add(Reported({"DELE a.tmp", r_.dele, "DELE b.tmp", r_.dele}));
    add({" LET OK = success", " PROXYUSER=True", " REMOTE-DELETE nothere.txt", "   ---> <now>: Deleting nothere.txt"});
    add(Reported({"DELE nothere.txt", r_.deleMissing, "Failed to relete remote item.",
                  "Error during remote-delete: " + r_.deleMissing}));
    add({" LET OK = success", " PROXYUSER=False", " REMOTE-RENAME keep.txt kept.txt"});
    // A plain name needs no listing and goes straight to RNFR and RNTO.
    add(Reported({"RNFR keep.txt", r_.rnfr, "RNTO kept.txt", r_.rnto}));
    add({" REMOTE-RENAME r*.log s*.log"});
    add(ListingLog(""));
    // The text that the star matched is carried over: r1.log against r*.log leaves "1", which
    // s*.log turns into s1.log.
    add(Reported({"RNFR r1.log", r_.rnfr, "RNTO s1.log", r_.rnto, "RNFR r2.log", r_.rnfr, "RNTO s2.log", r_.rnto}));
    add({" REMOTE-RENAME gone.txt x.txt"});
    add(Reported({"RNFR gone.txt", r_.rnfrMissing, "Failed to rename remote file.",
                  "Error during remote-rename: " + r_.rnfrMissing}));
    add({" LET OK = success", " PROXYUSER=False", " REMOTE-DELETE *.none", "   ---> <now>: Deleting *.none"});
    add(ListingLog(""));
    // The False comes from the failed rename of gone.txt before it. Deleting an empty set neither
    // fails nor sets success to True.
    add({" LET OK = success", " PROXYUSER=False"});
    EXPECT_EQ(log, Framed({LoginLog(), body, DisconnectLog()})) << "a set that matches nothing leaves LastSuccess";

    EXPECT_FALSE(server_->exists("a.tmp"));
    EXPECT_FALSE(server_->exists("b.tmp"));
    EXPECT_TRUE(server_->exists("dir.tmp")) << "only files belong to a set";
    EXPECT_EQ(server_->readFile("kept.txt"), "keep.txt");
    // The content "r1.log" under the name s1.log proves that the pair was not mixed up.
    EXPECT_EQ(server_->readFile("s1.log"), "r1.log");
    EXPECT_EQ(server_->readFile("s2.log"), "r2.log");
    EXPECT_FALSE(Received("DELE dir.tmp"));
}

TEST_P(FtpScriptRun, ChangesModesAndExecutesSiteCommands) {
    server_->writeFile("kept.txt", "k");
    Lines log = Run(Login() + "CHMOD 600 kept.txt\r\nLET OK = success\r\nPROXYUSER=%%OK%%\r\n"
                              "REMOTE-EXEC \"ls -l\"\r\nLET OK = success\r\nPROXYUSER=%%OK%%\r\nDISCONNECT\r\n");
    // The quotes around "ls -l" group the argument in the script and are not sent. Both servers
    // refuse SITE REXEC, so the same test covers a SITE command that works and one that fails.
    Lines body{" CHMOD 600 kept.txt", "   ---> <now>: CHMOD 600 on kept.txt", "   ---> SITE CHMOD 600 kept.txt",
               "   ---> " + r_.chmod, " LET OK = success", " PROXYUSER=True", " REMOTE-EXEC \"ls -l\""};
    for (const auto& l : Reported({"SITE REXEC ls -l", r_.rexec, "Failed to finish requested command.",
                                   "Error during remote-EXEC: " + r_.rexec}))
        body.push_back(l);
    body.push_back(" LET OK = success");
    body.push_back(" PROXYUSER=False");
    EXPECT_EQ(log, Framed({LoginLog(), body, DisconnectLog()}));
    // Mode 600 is read and write for the owner alone. The mask keeps just the nine permission bits
    // for the comparison.
    auto permissions = std::filesystem::status(server_->root() / "kept.txt").permissions();
    EXPECT_EQ(permissions & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_P(FtpScriptRun, ChangesTheModeOfAWildcardSetWhereTheServerListsIt) {
    for (const char* name : {"s1.log", "s2.log", "t.txt"}) server_->writeFile(name, name);
    Lines log = Run(Login() + "CHMOD 640 s*.log\r\nDISCONNECT\r\n");
    // CHMOD sends its wildcard to the server as the LIST mask, unlike delete and rename, so the
    // result depends on whether the server expands it.
    if (GetParam() == FtpServerKind::Pyftpdlib) {
        // pyftpdlib takes the mask for a name: nothing is listed, so nothing changes.
        EXPECT_FALSE(Received("SITE CHMOD 640 s1.log"));
        return;
    }
    Lines body{" CHMOD 640 s*.log", "   ---> <now>: CHMOD 640 on s*.log"};
    // vsftpd expands s*.log itself and lists two files, and one SITE CHMOD follows for each.
    for (const auto& l : ListingLog("s*.log")) body.push_back(l);
    for (const auto& l : Reported({"SITE CHMOD 640 s1.log", r_.chmod, "SITE CHMOD 640 s2.log", r_.chmod}))
        body.push_back(l);
    EXPECT_EQ(log, Framed({LoginLog(), body, DisconnectLog()}));
    EXPECT_FALSE(Received("SITE CHMOD 640 t.txt"));
}

TEST_P(FtpScriptRun, ListsTheRemoteFolderIntoVariables) {
    // The size is fixed at 1234 bytes so that the script can calculate with it: REMOTESIZES_1 + 1
    // has to give 1235, which shows that the size arrives as a number.
    server_->writeFile("data.bin", std::string(1234, 'd'));
    server_->makeDir("sub");
    Lines log = Run(Login() +
                    "REMOTE-LIST\r\nNUMVARIABLE SIZE\r\nLET SIZE = REMOTESIZES_1 + 1\r\n"
                    "PROXYUSER=%%NUMREMOTEFILES%% %%REMOTEFILES_1%% %%SIZE%% %%NUMREMOTEDIRS%% %%REMOTEDIRS_1%%\r\n"
                    "DISCONNECT\r\n");
    Lines body{" REMOTE-LIST", "   ---> Reading remote filelist !"};
    for (const auto& l : ListingLog("")) body.push_back(l);
    for (const auto& l : Lines{"   ---> Remote filelist contains 1 files and 1 dirs !", " NUMVARIABLE SIZE",
                               " LET SIZE = REMOTESIZES_1 + 1", " PROXYUSER=1 data.bin 1235 1 sub"})
        body.push_back(l);
    EXPECT_EQ(log, Framed({LoginLog(), body, DisconnectLog()}));
}

TEST_P(FtpScriptRun, AMissingRemoteFileEndsTheScript) {
    server_->writeFile("kept.txt", "k");
    // HOSTTZDIFF 1 is there to show where the script stops: it would leave a line in the log if it
    // ran. The first name is given bare and the second in quotes, and both forms are accepted.
    Lines log = Run(Login() + "REMOTE-EXISTS(kept.txt)\r\nREMOTE-EXISTS(\"none.txt\")\r\nHOSTTZDIFF 1\r\n");
    Lines body{" REMOTE-EXISTS(kept.txt)"};
    auto add = [&](const Lines& lines) { body.insert(body.end(), lines.begin(), lines.end()); };
    add(ListingLog("kept.txt"));
    add({"   ---> Remote file \"kept.txt\" exists!", " REMOTE-EXISTS(\"none.txt\")"});
    // For a missing file pyftpdlib refuses the LIST with 550, while vsftpd sends an empty listing.
    // Both must lead to the same "No Remote file" line.
    if (GetParam() == FtpServerKind::Pyftpdlib)
        add(Reported({"PORT <address>", r_.port, "LIST none.txt", "550 No such file or directory.",
                      "Failed to retrieve remote file list."}));
    else
        add(ListingLog("none.txt"));
    add({"   ---> No Remote file \"none.txt\"!"});
    // There is no logout block because the closing runner sends QUIT without logging it. The next
    // check therefore looks at the server's side.
    EXPECT_EQ(log, Framed({LoginLog(), body})) << "the script ends before HOSTTZDIFF";
    EXPECT_TRUE(Received("QUIT")) << "closing the runner logs out";
}

TEST_P(FtpScriptRun, AnExistenceTestWithoutItsBracketEndsTheScript) {
    server_->writeFile("kept.txt", "k");
    // The closing bracket is left out on purpose. kept.txt exists, so a runner that ignored the
    // bracket would carry on to HOSTTZDIFF.
    Lines log = Run(Login() + "REMOTE-EXISTS(kept.txt\r\nHOSTTZDIFF 1\r\n");
    EXPECT_EQ(log, Framed({LoginLog(), Lines{" REMOTE-EXISTS(kept.txt"}})) << "the run ends before HOSTTZDIFF";
    // The line is given up before anything is asked of the server.
    EXPECT_FALSE(Received("LIST kept.txt"));
}

TEST_P(FtpScriptRun, ACommandFailureEndsTheRunWhileDialogsAreOn) {
    Lines log = Run(Login() + "DOCOMMAND NOOP\r\nDOCOMMAND BOGUS\r\nHOSTTZDIFF 1\r\n");
    // With dialogs on, the last line starts with "Error: " and has no "   ---> " before it. That
    // differs from the line logged after NODIALOGS in the next test.
    Lines body{" DOCOMMAND NOOP", "   ---> NOOP", "   ---> " + r_.noop, " DOCOMMAND BOGUS", "   ---> BOGUS",
               "   ---> " + r_.bogus, "   ---> Failed to finish requested command.", "Error: " + r_.bogus};
    EXPECT_EQ(log, Framed({LoginLog(), body}));
    EXPECT_TRUE(Received("QUIT")) << "the error path logs out, without any line about it";
}

TEST_P(FtpScriptRun, ACommandFailureIsLoggedAndTheRunGoesOnAfterNoDialogs) {
    Lines log = Run(Login() + "NODIALOGS\r\nDOCOMMAND BOGUS\r\nSHOWDIALOGS\r\nDISCONNECT\r\n");
    // The same failure now gets the usual prefix and the script goes on, as the SHOWDIALOGS lines
    // after it show.
    Lines body{" NODIALOGS", "   ---> No error dialogs will be shown", " DOCOMMAND BOGUS", "   ---> BOGUS",
               "   ---> " + r_.bogus, "   ---> Failed to finish requested command.", "   ---> Error: " + r_.bogus,
               " SHOWDIALOGS", "   ---> Error dialogs will be shown"};
    EXPECT_EQ(log, Framed({LoginLog(), body, DisconnectLog()}));
}

TEST_P(FtpScriptRun, ALineBreakInACommandIsRefusedAndNeverSent) {
    server_->writeFile("victim.txt", "v");
    // %%NewLine%% becomes a real line break inside the argument. Sent as it is, the first command
    // would reach the server as two, NOOP and DELE victim.txt. The same text goes through
    // DOCOMMAND and REMOTE-DELETE to cover both ways to the server.
    Lines log = Run(Login() + "NODIALOGS\r\nDOCOMMAND \"NOOP%%NewLine%%DELE victim.txt\"\r\n"
                              "REMOTE-DELETE \"x%%NewLine%%DELE victim.txt\"\r\nDISCONNECT\r\n");
    EXPECT_TRUE(server_->exists("victim.txt"));
    // The file's survival alone could also mean that the server refused the DELE; this shows that
    // it was never received.
    EXPECT_FALSE(Received("DELE victim.txt"));
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "   ---> Error: Command refused: it holds a line break or NUL character"),
              log.end());
    // REMOTE-DELETE puts its own words before the reason, so the two refusals can be told apart in
    // the log.
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "   ---> Error during remote-delete: Command refused: it holds a line break or NUL character"),
              log.end());
}

// Runs each test of the suite once per server kind, with the kind as part of the test's name.
INSTANTIATE_TEST_SUITE_P(Servers, FtpScriptRun, ::testing::Values(FtpServerKind::Vsftpd, FtpServerKind::Pyftpdlib),
                         fixtures::FtpServerTestName);

}  // namespace
