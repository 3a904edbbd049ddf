// Names that others control are data: files and folders named with variable references and
// date tags, reached through remote and local listings, tree walks and the server's reply to
// PWD, are fetched and sent under their own names by whole runs against vsftpd and pyftpdlib,
// and no secret reaches the log or the server.
#include "fixtures/expected_files.h"
#include "fixtures/ftp_script.h"
#include "fixtures/ftp_server.h"
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using fixtures::FtpServer;
using fixtures::FtpServerKind;
using Files = std::vector<std::pair<std::string, std::string>>;  // relative path, content

// The job script sets this as ZIPPASSWORD, so a name expanded by mistake would carry it into a
// command: "%%ZIPPASSWORD%%.txt" would be asked for as "RETR ZipSecret-123.txt". The test searches
// the log and the received commands for it.
const std::string kZipSecret = "ZipSecret-123";
const std::string kZipName = "%%ZIPPASSWORD%%.txt";
const std::string kPasswordName = "%%PASSWORD%%.txt";
// Two hazards in one name: the bracketed tags could be replaced by clock values, and the ":" would
// cut a local name derived from the remote one down to "hh].txt".
const std::string kTagName = "[DATE:yyyy]-[TIME:hh].txt";
// Read as argument quoting, it would ask for "a" and write ".profile".
const std::string kQuotedName = "a\" \".profile";
// Its letters hold 0xB7 bytes.
const std::string kUtf8Name = "заказ·η.txt";
// The script writes a literal "%%PASSWORD%%" through LOWER(%), which runs after the variables.
const std::string kLiteralPasswordFolder = "%LOWER(%)PASSWORD%LOWER(%)";

// One scenario, filled by position. The file and folder lists before body are set up before the
// run, the lists after it are what must hold afterwards. body holds the script lines that follow
// the login, each ended by "\r\n".
struct OutsideRow {
    const char* rule;
    std::vector<std::string> serverFolders;
    Files serverFiles, localFiles;
    std::string body;
    Files localAfter, serverAfter;
    std::vector<std::string> serverGone;
    std::vector<std::string> commands;  // each received by the server
};

// Test registration reads this table for the row count and each test body for its row. The
// function-local static is built at the first call and then shared, so references to its rows stay
// valid. A row's position becomes part of its test name: a row put in the middle renumbers those
// behind it.
const std::vector<OutsideRow>& Rows() {
    static const std::vector<OutsideRow> rows = {
        {"a listed name with a reference is fetched under that name", {}, {{kZipName, "zip"}}, {},
         "REMOTE-LIST\r\nGET %%REMOTEFILES_1%%\r\n", {{kZipName, "zip"}}, {}, {}, {"RETR " + kZipName}},
        // A remote name's file-name part starts after its last ":", so the local name is given.
        {"date-time tags in a listed name stay", {}, {{kTagName, "tag"}}, {},
         "REMOTE-LIST\r\nGET %%REMOTEFILES_1%% tag.txt\r\n", {{"tag.txt", "tag"}}, {}, {}, {"RETR " + kTagName}},
        {"a move retrieves and deletes the listed name", {}, {{kPasswordName, "pw"}}, {},
         "REMOTE-LIST\r\nMOVETOLOCAL %%REMOTEFILES_1%%\r\n", {{kPasswordName, "pw"}}, {}, {kPasswordName},
         {"RETR " + kPasswordName, "DELE " + kPasswordName}},
        {"a LET copy of a listed name stays literal", {}, {{kZipName, "zip"}}, {},
         "REMOTE-LIST\r\nLET COPY=%%REMOTEFILES_1%%\r\nGET %%COPY%% copy.txt\r\n", {{"copy.txt", "zip"}}, {}, {},
         {"RETR " + kZipName}},
        {"a listed folder name", {"%%PASSWORD%%"}, {{"%%PASSWORD%%/f.txt", "in folder"}}, {},
         "REMOTE-LIST\r\nREMOTE-CD %%REMOTEDIRS_1%%\r\nGET f.txt\r\n", {{"f.txt", "in folder"}}, {}, {},
         {"CWD %%PASSWORD%%", "RETR f.txt"}},
        {"the current remote folder as the server names it", {"%%PASSWORD%%"}, {{"%%PASSWORD%%/f.txt", "pwd"}}, {},
         "REMOTE-CD " + kLiteralPasswordFolder + "\r\nREMOTE-CD /\r\nREMOTE-CD " + kLiteralPasswordFolder +
             "\r\nGET %%CurrentRemoteDir%%/f.txt got.txt\r\n",
         {{"got.txt", "pwd"}}, {}, {}, {"RETR /%%PASSWORD%%/f.txt"}},
        {"a locally listed name is sent under that name", {}, {}, {{"up/" + kZipName, "local"}},
         "LOCAL-LIST up/*\r\nSEND up/%%LOCALFILES_1%%\r\n", {}, {{kZipName, "local"}}, {}, {"STOR " + kZipName}},
        {"a locally listed tagged name is sent under that name", {}, {}, {{"up/" + kTagName, "local tag"}},
         "LOCAL-LIST up/*\r\nLET NAME=%%LOCALFILES_1%%\r\nSEND up/%%NAME%% %%NAME%%\r\n", {},
         {{kTagName, "local tag"}}, {}, {"STOR " + kTagName}},
        {"the current local folder", {}, {}, {{"%%PASSWORD%%/f.txt", "local folder"}},
         "LOCAL-CD " + kLiteralPasswordFolder + "\r\nSEND %%CurrentLocalDir%%/f.txt f.txt\r\n", {},
         {{"f.txt", "local folder"}}, {}, {"STOR f.txt"}},
        {"a tree download keeps the listed names", {"pub"}, {{"pub/" + kZipName, "t1"}, {"pub/" + kTagName, "t2"}}, {},
         "GETTREE /pub/*.* got\r\n", {{"got/" + kZipName, "t1"}, {"got/" + kTagName, "t2"}}, {}, {},
         {"RETR " + kZipName, "RETR " + kTagName}},
        // vsftpd logs such a name with "?" in place of its letters: the fetched file shows what was asked.
        {"a listed UTF-8 name is fetched whole", {}, {{kUtf8Name, "utf8"}}, {},
         "REMOTE-LIST\r\nGET %%REMOTEFILES_1%%\r\n", {{kUtf8Name, "utf8"}}, {}, {}, {}},
        {"quotes and blanks inside a listed name are characters", {}, {{kQuotedName, "quoted"}}, {},
         "REMOTE-LIST\r\nGET \"%%REMOTEFILES_1%%\"\r\nGET %%REMOTEFILES_1%% \"in %%REMOTEFILES_1%%\"\r\n",
         {{kQuotedName, "quoted"}, {"in " + kQuotedName, "quoted"}}, {}, {}, {"RETR " + kQuotedName}},
        {"a tree upload keeps the local names", {}, {}, {{"tree/" + kZipName, "s1"}, {"tree/" + kTagName, "s2"}},
         "SENDTREE tree/* put\r\n", {}, {{"put/" + kZipName, "s1"}, {"put/" + kTagName, "s2"}}, {},
         {"STOR " + kZipName, "STOR " + kTagName}},
    };
    return rows;
}

// The parameter is a server kind and an index into Rows(), not the row itself, so the index can
// serve in the test name.
class OutsideNames : public ::testing::TestWithParam<std::tuple<FtpServerKind, std::size_t>> {};

TEST_P(OutsideNames, AreTakenLiterally) {
    const auto [kind, index] = GetParam();
    const OutsideRow& row = Rows()[index];
    // The test name carries the row's number only, so the rule's text is attached to the failures
    // reported below.
    SCOPED_TRACE(row.rule);
    FtpServer server(kind);
    fixtures::TempFolder work("halcrest-outside-names");
    // Folders come before files, so that "pub" is there when "pub/%%ZIPPASSWORD%%.txt" is written.
    for (const auto& folder : row.serverFolders) server.makeDir(folder);
    for (const auto& [path, content] : row.serverFiles) server.writeFile(path, content);
    for (const auto& [path, content] : row.localFiles) {
        std::filesystem::create_directories(work.file(path).parent_path());
        work.write(path, content);
    }

    // The ZIPPASSWORD line stands ahead of the row's body, so the variable has its value before
    // the body runs. Without it, a wrong expansion would have no recognisable secret to show.
    work.write("job.ftp", fixtures::LoginScript(server, "ZIPPASSWORD " + kZipSecret + "\r\n" + row.body));
    const auto result = fixtures::RunHalcrest({"job.ftp", "/hide"}, work.path(), work.path() / "job.History.txt");
    // Fatal, because after a failed run the checks for files and commands would only repeat the
    // same failure.
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    const std::vector<std::string> commands = server.receivedCommands("QUIT");

    // A substring search, so a secret expanded inside a longer name or line is found too. The
    // server's password is searched for as well, for the rows whose names hold %%PASSWORD%%.
    for (const std::string& secret : {kZipSecret, server.password()}) {
        for (const auto& line : result.log) EXPECT_EQ(line.find(secret), std::string::npos) << "log: " << line;
        for (const auto& command : commands) EXPECT_EQ(command.find(secret), std::string::npos) << "sent: " << command;
    }
    // Presence is checked, not order or number: the row that fetches the quoted name twice is
    // content with one matching RETR. The UTF-8 row lists no command and relies on the fetched
    // file.
    for (const auto& command : row.commands)
        EXPECT_NE(std::find(commands.begin(), commands.end(), command), commands.end()) << "not sent: " << command;
    fixtures::ExpectLocalFiles(work, row.localAfter);
    fixtures::ExpectServerFiles(server, row.serverAfter);
    // Matters for the move row: a DELE among the commands shows that the deletion was asked for,
    // this shows that it happened.
    for (const auto& path : row.serverGone) EXPECT_FALSE(server.exists(path)) << path;
}

// Two server kinds times 13 rows give 26 tests. The range takes its end from the table, so a new
// row runs against both servers with no change here.
INSTANTIATE_TEST_SUITE_P(Servers, OutsideNames,
                         ::testing::Combine(::testing::Values(FtpServerKind::Vsftpd, FtpServerKind::Pyftpdlib),
                                            ::testing::Range<std::size_t>(0, Rows().size())),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in such a
                             // name, which rules out the rule text with its blanks. The index
                             // gives a unique ending, such as "_2" for the move row.
                             return fixtures::FtpServerName(std::get<0>(info.param)) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
