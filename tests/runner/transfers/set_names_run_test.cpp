// Whole runs against vsftpd and pyftpdlib on 127.0.0.1 and real local folders: the names that
// files arrive under. A ":" belongs to a name, no command writes two of its files to one name,
// and "?" and rename masks count characters, not bytes.
#include "fixtures/expected_files.h"
#include "fixtures/ftp_script.h"
#include "fixtures/ftp_server.h"
#include "runner/transfers/transfer_run_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace transfertest {
namespace {

using fixtures::FtpServer;
using fixtures::FtpServerKind;
using Files = fixtures::ExpectedFiles;

// "<work>" in a row's lines stands for the run's local folder.
struct NameRow {
    // Says what the row shows; it appears in failure messages, not in the test's name.
    const char* rule;
    // Pairs of path and content that exist before the run. A path may name a folder, as "d.bak/x"
    // does, which RunRow then creates first.
    Files serverFiles, localFiles;
    std::string body;
    // What must be there after the run, with these contents. Files that must be missing are listed
    // apart, in the next field.
    Files localAfter, serverAfter;
    std::vector<std::string> localGone, serverGone;
    // Compared as whole lines, so leading blanks count too.
    Lines logged;  // each appears in the log
    bool success;  // LastSuccess after the body
    // Has a default so that only the rows concerned need to name it.
    bool listsByMask = false;  // the command lists with its mask, which pyftpdlib refuses
};

// Both names end in ":00.txt", so cutting them down to what follows the colon would make them
// collide. These constants stand above the tables that use them because objects in one source file
// are initialized from top to bottom.
const std::string kFirst = "log_12:00.txt", kSecond = "log_13:00.txt";
const Files kLogs = {{kFirst, "first"}, {kSecond, "second"}};
const std::string kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // three letters of three bytes
// The last three bytes of kJapanese, which is what remains after two whole letters are taken away.
const std::string kLastLetter = "\xE8\xAA\x9E";
// The last letter before the dot is two bytes, C3 A9, so a "?" that counted bytes would not match
// "caf?.txt".
const std::string kCafe = "caf\xC3\xA9.txt";
// The three names share only "backup" before their first dot. The rows with the masks "*.gz *.bak"
// expect "backup.bak" for every one of them, so just one file can have it.
const Files kBackups = {{"backup.2025-01.tar.gz", "jan"}, {"backup.2025-02.tar.gz", "feb"},
                        {"backup.2025-03.tar.gz", "mar"}};

// The line for a name already given to an earlier file of the same command. For commands on local
// files the target is a full path, written with "<work>".
std::string SkippedLine(const std::string& file, const std::string& target) {
    return "   ---> Skipped \"" + file + "\": \"" + target + "\" is the name of another file of this command";
}
// The line for a name that was taken before the command began, such as "r.bak" when "r.txt" is to
// be renamed.
std::string ExistsLine(const std::string& file, const std::string& target) {
    return "   ---> Skipped \"" + file + "\": \"" + target + "\" exists already";
}

// A colon is an ordinary character of a name: nothing is cut, so nothing collides.
const std::vector<NameRow> kColonRows = {
    {"a move keeps both names and deletes only what it saved", kLogs, {}, "MOVETOLOCAL log_*.txt\r\n", kLogs, {}, {},
     {kFirst, kSecond}, {}, true},
    {"a set download keeps the names", kLogs, {}, "GET log_*.txt got/\r\n",
     {{"got/" + kFirst, "first"}, {"got/" + kSecond, "second"}}, kLogs, {}, {}, {}, true},
    {"one file without a local name", kLogs, {}, "GET " + kFirst + "\r\n", {{kFirst, "first"}}, kLogs, {kSecond}, {},
     {"   ---> <now>: Retrieving " + kFirst + " to <work>/" + kFirst}, true},
    {"GETIFNEW fetches once, then finds its files", kLogs, {}, "GETIFNEW log_*.txt\r\nGETIFNEW log_*.txt\r\n", kLogs,
     {}, {}, {}, {"   ---> Skipped: " + kFirst, "   ---> Skipped: " + kSecond}, true},
    {"a numbered set", kLogs, {}, "INCREMENTAL-GET log_*.txt\r\n",
     {{kFirst + ".1", "first"}, {kSecond + ".1", "second"}}, {}, {}, {}, {}, true, true},
    {"one numbered file without a local name", kLogs, {}, "INCREMENTAL-GET " + kFirst + "\r\n",
     {{kFirst + ".1", "first"}}, {}, {}, {}, {}, true},
    {"GETIFNEWER into the current folder", kLogs, {}, "GETIFNEWER log_*.txt\r\n", kLogs, {}, {}, {},
     {"   ---> <now>: Retrieving NEWER log_*.txt to <work>"}, true},
};

// The second file for a name is skipped with a line; nothing is replaced or deleted for it.
const std::vector<NameRow> kOneNameRows = {
    {"a remote rename mask that gives three files one name", kBackups, {}, "REMOTE-RENAME *.gz *.bak\r\n", {},
     {{"backup.bak", "jan"}, {"backup.2025-02.tar.gz", "feb"}, {"backup.2025-03.tar.gz", "mar"}}, {},
     {"backup.2025-01.tar.gz"},
     {SkippedLine("backup.2025-02.tar.gz", "backup.bak"), SkippedLine("backup.2025-03.tar.gz", "backup.bak")}, false},
    {"a remote rename mask never goes onto a listed file or folder outside the set",
     {{"r.txt", "new"}, {"r.bak", "precious"}, {"d.txt", "d"}, {"d.bak/x", "x"}, {"s.txt", "s"}}, {},
     "REMOTE-RENAME *.txt *.bak\r\n", {},
     {{"r.txt", "new"}, {"r.bak", "precious"}, {"d.txt", "d"}, {"d.bak/x", "x"}, {"s.bak", "s"}}, {}, {"s.txt"},
     {ExistsLine("r.txt", "r.bak"), ExistsLine("d.txt", "d.bak")}, false},
    {"a move under the forced lower case", {}, {{"A.dat", "upper"}, {"a.dat", "lower"}},
     "FORCELOWERON\r\nMOVETOSERVER *.dat\r\n", {{"a.dat", "lower"}}, {{"a.dat", "upper"}}, {"A.dat"}, {},
     {SkippedLine("a.dat", "a.dat")}, false},
    {"a set upload under the forced lower case", {}, {{"A.dat", "upper"}, {"a.dat", "lower"}},
     "FORCELOWERON\r\nSEND *.dat\r\n", {{"A.dat", "upper"}, {"a.dat", "lower"}}, {{"a.dat", "upper"}}, {}, {},
     {SkippedLine("a.dat", "a.dat")}, false},
    {"an upload of newer files under the forced upper case", {}, {{"A.dat", "upper"}, {"a.dat", "lower"}},
     "FORCEUPPERON\r\nSENDIFNEWER *.dat\r\n", {}, {{"A.DAT", "upper"}}, {}, {}, {SkippedLine("a.dat", "A.DAT")},
     false},
    {"a tree upload under the forced lower case", {}, {{"tree/A.dat", "upper"}, {"tree/a.dat", "lower"}},
     "FORCELOWERON\r\nSENDTREE tree/* put\r\n", {}, {{"put/a.dat", "upper"}}, {}, {},
     {SkippedLine("tree/a.dat", "put/a.dat")}, false},
    {"a local rename mask that gives three files one name", {}, kBackups, "LOCAL-RENAME *.gz *.bak\r\n",
     {{"backup.bak", "jan"}, {"backup.2025-02.tar.gz", "feb"}, {"backup.2025-03.tar.gz", "mar"}}, {},
     {"backup.2025-01.tar.gz"}, {},
     {SkippedLine("backup.2025-02.tar.gz", "<work>/backup.bak"), SkippedLine("backup.2025-03.tar.gz", "<work>/backup.bak")},
     false},
    {"the same without dialogs", {}, kBackups, "NODIALOGS\r\nLOCAL-RENAME *.gz *.bak\r\n",
     {{"backup.bak", "jan"}, {"backup.2025-02.tar.gz", "feb"}, {"backup.2025-03.tar.gz", "mar"}}, {},
     {"backup.2025-01.tar.gz"}, {}, {SkippedLine("backup.2025-02.tar.gz", "<work>/backup.bak")}, false},
    {"a local copy mask that gives three files one name", {}, kBackups, "LOCAL-COPY *.gz *.bak\r\n",
     {{"backup.bak", "jan"}, {"backup.2025-01.tar.gz", "jan"}, {"backup.2025-02.tar.gz", "feb"},
      {"backup.2025-03.tar.gz", "mar"}},
     {}, {}, {},
     {SkippedLine("backup.2025-02.tar.gz", "<work>/backup.bak"), SkippedLine("backup.2025-03.tar.gz", "<work>/backup.bak")},
     false},
    {"no local folder is the current one, never the root", {{"new.txt", "new"}}, {},
     "LOCAL-CD sub\r\nGETIFNEW *.txt\r\n", {{"sub/new.txt", "new"}}, {}, {"new.txt"}, {},
     {"            > <now>: Retrieving NEW <work>/sub/new.txt"}, true},
};

// "?" and the positions of a rename mask are characters; a byte that is no UTF-8 letter is one.
const std::vector<NameRow> kCharacterRows = {
    {"? takes a two-byte letter", {{kCafe, "cafe"}, {"cafe.txt", "plain"}, {"cafes.txt", "no"}}, {},
     "GET caf?.txt got/\r\n", {{"got/" + kCafe, "cafe"}, {"got/cafe.txt", "plain"}}, {}, {"got/cafes.txt"}, {}, {},
     true},
    {"?? takes two three-byte letters", {{kJapanese.substr(0, 6) + ".txt", "two"}, {kJapanese + ".txt", "three"}}, {},
     "GET ??.txt got/\r\n", {{"got/" + kJapanese.substr(0, 6) + ".txt", "two"}}, {},
     {"got/" + kJapanese + ".txt"}, {}, {}, true},
    {"local-exists with ? finds a UTF-8 letter", {}, {{kCafe, "cafe"}},
     "IF LOCAL-EXISTS(caf?.txt)\r\nPROXYUSER=found\r\nENDIF\r\n", {}, {}, {}, {}, {" PROXYUSER=found"}, true},
    {"local-exists with ? finds a Latin-1 byte", {}, {{"caf\xE9.txt", "latin"}},
     "IF LOCAL-EXISTS(caf?.txt)\r\nPROXYUSER=found\r\nENDIF\r\n", {}, {}, {}, {}, {" PROXYUSER=found"}, true},
    {"a remote rename mask takes whole letters", {{kJapanese + ".txt", "jp"}}, {}, "REMOTE-RENAME *.txt x_*.txt\r\n",
     {}, {{"x_" + kLastLetter + ".txt", "jp"}}, {}, {kJapanese + ".txt"}, {}, true},
    {"a local rename mask takes whole letters", {}, {{kJapanese + ".jp", "jp"}}, "LOCAL-RENAME *.jp x_*.jp\r\n",
     {{"x_" + kLastLetter + ".jp", "jp"}}, {}, {kJapanese + ".jp"}, {}, {}, true},
    {"text functions count letters", {}, {},
     "LET T=\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n"
     "PROXYUSER=SUBSTR(%%T%%,2,3) LENGTH(%%T%%) POSITION(\xD0\xB2,%%T%%)\r\n",
     {}, {}, {}, {}, {" PROXYUSER=\xD1\x80\xD0\xB8\xD0\xB2 6 4"}, true},
};

std::string WithWork(std::string line, const std::string& work) {
    // Replaces every "<work>", whose length is the 6 below. Each search starts again at the front,
    // so the folder's path must not contain "<work>" itself or the loop would not end.
    for (std::size_t at; (at = line.find("<work>")) != std::string::npos;) line.replace(at, 6, work);
    return line;
}

// Runs one row from start to end: it fills a new server and a new local folder, runs the row's
// script after a login, then compares the log and both sides' files. Nothing is left over from
// another row, so rows can be added or reordered freely.
void RunRow(FtpServerKind kind, const NameRow& row) {
    // Adds the rule to each failure reported until this function returns, also to those from the
    // fixtures' own checks.
    SCOPED_TRACE(row.rule);
    // GTEST_SKIP returns from this function only. That is enough because the test bodies consist
    // of this one call.
    if (row.listsByMask && kind == FtpServerKind::Pyftpdlib) GTEST_SKIP() << "pyftpdlib refuses a listing mask";
    FtpServer server(kind);
    fixtures::TempFolder work("halcrest-set-names");
    // Rows count on "sub" and "got" being there: one changes into the first, others download into
    // the second.
    std::filesystem::create_directories(work.path() / "sub");
    std::filesystem::create_directories(work.path() / "got");
    for (const auto& [path, content] : row.serverFiles) {
        // The part before the last slash is the folder: "d.bak/x" makes "d.bak", while "r.txt" has
        // no slash and needs none.
        if (const std::size_t slash = path.rfind('/'); slash != std::string::npos) server.makeDir(path.substr(0, slash));
        server.writeFile(path, content);
    }
    for (const auto& [path, content] : row.localFiles) {
        std::filesystem::create_directories(work.file(path).parent_path());
        work.write(path, content);
    }

    // ShowSuccess comes right after the body, so it logs the success that the body's last command
    // left.
    const Lines log = RunScript(work, fixtures::LoginScript(server, row.body + ShowSuccess("end")));
    // Equality with a whole line, not a search within it: a longer or differently indented line
    // does not count.
    const auto logged = [&log](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
    for (const std::string& line : row.logged)
        EXPECT_TRUE(logged(WithWork(line, work.path().string()))) << "not logged: " << line;
    // Makes the line " PROXYUSER=end True" or " PROXYUSER=end False", so a script that stopped
    // early fails here as well.
    EXPECT_TRUE(logged(std::string(" PROXYUSER=end ") + (row.success ? "True" : "False")));
    fixtures::ExpectLocalFiles(work, row.localAfter);
    fixtures::ExpectServerFiles(server, row.serverAfter);
    for (const std::string& path : row.localGone) EXPECT_FALSE(std::filesystem::exists(work.file(path))) << path;
    for (const std::string& path : row.serverGone) EXPECT_FALSE(server.exists(path)) << path;
    // An empty local folder joined with a slash would be the root, so "new.txt" would arrive as
    // "/new.txt". The names in serverFiles must therefore not exist in the root of the machine
    // that runs the tests.
    for (const auto& [path, content] : row.serverFiles)
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path("/") / path)) << "written into the root: " << path;
    // The whole log is printed only when a check failed, since a missing line is hard to explain
    // without the others.
    if (::testing::Test::HasFailure())
        for (const std::string& line : log) std::cout << line << "\n";
}

// GoogleTest allows only letters, digits and underscores in these names, so the row's index is
// used and not its rule, which has blanks. Indexes start at 0, and a row put in the middle renames
// the tests after it.
std::string RowName(const ::testing::TestParamInfo<std::tuple<FtpServerKind, std::size_t>>& info) {
    return fixtures::FtpServerName(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param));
}

const auto kServers = ::testing::Values(FtpServerKind::Vsftpd, FtpServerKind::Pyftpdlib);

// The parameter is the server's kind and an index into the suite's table; the class itself holds
// no state.
class ColonNames : public ::testing::TestWithParam<std::tuple<FtpServerKind, std::size_t>> {};
// For example, GETIFNEW runs twice in one row: the first run saves both logs, and the second must
// find them under their full names and log two "Skipped" lines.
TEST_P(ColonNames, StayWhole) { RunRow(std::get<0>(GetParam()), kColonRows[std::get<1>(GetParam())]); }
// Range leaves out its end, so the indexes run from 0 to size - 1. Combined with the two servers,
// a new row makes two new tests.
INSTANTIATE_TEST_SUITE_P(Servers, ColonNames,
                         ::testing::Combine(kServers, ::testing::Range<std::size_t>(0, kColonRows.size())), RowName);

class OneNamePerFile : public ::testing::TestWithParam<std::tuple<FtpServerKind, std::size_t>> {};
// In the backup rows the first file takes "backup.bak" and the January content, the other two keep
// their names, and the command counts as failed. In the move row the skipped "a.dat" must also
// stay in the local folder, because it was not sent.
TEST_P(OneNamePerFile, SkipsTheSecondWithALine) {
    RunRow(std::get<0>(GetParam()), kOneNameRows[std::get<1>(GetParam())]);
}
INSTANTIATE_TEST_SUITE_P(Servers, OneNamePerFile,
                         ::testing::Combine(kServers, ::testing::Range<std::size_t>(0, kOneNameRows.size())), RowName);

class CharacterCounts : public ::testing::TestWithParam<std::tuple<FtpServerKind, std::size_t>> {};
TEST_P(CharacterCounts, TakeWholeLetters) { RunRow(std::get<0>(GetParam()), kCharacterRows[std::get<1>(GetParam())]); }
INSTANTIATE_TEST_SUITE_P(Servers, CharacterCounts,
                         ::testing::Combine(kServers, ::testing::Range<std::size_t>(0, kCharacterRows.size())),
                         RowName);

}  // namespace
}  // namespace transfertest
