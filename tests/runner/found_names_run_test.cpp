// Runs of `halcrest /hide` over a folder that Windows clients upload into: beside a folder "sub"
// lies a file named `sub\..\..\..\victim.txt`, and a file victim.txt lies one folder above the
// script's folder. A name that a local mask or a folder walk found is one name in the folder it
// was found in: every command acts on the file it matched, and the victim that the name would
// spell as a path is never deleted, read, copied, moved or sent (to vsftpd).
#include "fixtures/expected_files.h"
#include "fixtures/ftp_script.h"
#include "fixtures/ftp_server.h"
#include "fixtures/zip_files.h"
#include "runner/transfers/transfer_run_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace transfertest {
namespace {

namespace fs = std::filesystem;
using fixtures::FtpServer;
using fixtures::FtpServerKind;
using Files = fixtures::ExpectedFiles;

const std::string kOdd = "sub\\..\\..\\..\\victim.txt";
const std::string kOddFolder = "archive\\..\\..\\..";
const std::string kMine = "mine";
const std::string kVictim = "victim-secret";

struct FoundRow {
    const char* rule;
    std::string body;  // runs in the script's folder
    bool sends = false;
    Files localAfter;  // below the script's folder
    std::vector<std::string> localGone;
    Files serverAfter;
    Lines logged;
    Files packed;  // the entries of pack.zip, when the row packs one
};

// The files below `folder` that hold the victim's bytes.
std::vector<std::string> VictimCopies(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && fixtures::ReadFileBytes(entry.path()) == kVictim)
            found.push_back(fs::relative(entry.path(), folder).string());
    return found;
}

const std::vector<FoundRow> kRows = {
    {.rule = "a delete", .body = "LOCAL-DELETE in/*.txt\r\n", .localGone = {"in/" + kOdd},
     .logged = {"   ---> Local deleted: in/" + kOdd}},
    {.rule = "a copy", .body = "LOCAL-COPY in/*.txt out\r\n", .localAfter = {{"out/" + kOdd, kMine}, {"in/" + kOdd, kMine}}},
    // The mask takes the name's parts between dots, as for backup.2025-01.tar.gz.
    {.rule = "a rename by mask", .body = "LOCAL-RENAME in/*.txt in/*.bak\r\n", .localAfter = {{"in/sub\\.bak", kMine}},
     .localGone = {"in/" + kOdd}},
    {.rule = "a send", .body = "SEND in/*.txt\r\n", .sends = true, .serverAfter = {{kOdd, kMine}}},
    {.rule = "an appending send", .body = "APPEND-SEND in/*.txt\r\n", .sends = true, .serverAfter = {{kOdd, kMine}}},
    {.rule = "a send of newer files", .body = "SENDIFNEWER in/*.txt\r\n", .sends = true, .serverAfter = {{kOdd, kMine}}},
    {.rule = "a numbered send", .body = "INCREMENTAL-SEND in/*.txt\r\n", .sends = true,
     .serverAfter = {{kOdd + ".1", kMine}}},
    {.rule = "a move", .body = "MOVETOSERVER in/*.txt\r\n", .sends = true, .localGone = {"in/" + kOdd},
     .serverAfter = {{kOdd, kMine}}},
    {.rule = "a zip", .body = "PREPAREZIP pack\r\nADDTOZIP in/*.txt\r\nZIP\r\n", .packed = {{kOdd, kMine}}},
    {.rule = "a tree walk into a folder whose name spells a path", .body = "SENDTREE in/* put\r\n", .sends = true,
     .serverAfter = {{"put/" + kOdd, kMine}, {"put/" + kOddFolder + "/inner.txt", "inner"}}},
};

void PrintTo(const FoundRow& row, std::ostream* out) { *out << row.rule; }

class FoundName : public ::testing::TestWithParam<FoundRow> {};

TEST_P(FoundName, IsOneNameInItsFolder) {
    const FoundRow& row = GetParam();
    fixtures::TempFolder work("halcrest-found-names");
    const fs::path job = work.path() / "job";
    fs::create_directories(job / "in" / "sub");
    fs::create_directories(job / "in" / "archive");
    fs::create_directories(job / "in" / kOddFolder);
    work.write("victim.txt", kVictim);
    fixtures::WriteFileBytes(job / "in" / kOdd, kMine);
    fixtures::WriteFileBytes(job / "in" / kOddFolder / "inner.txt", "inner");

    std::optional<FtpServer> server;
    std::string script = row.body + ShowSuccess("end");
    if (row.sends) {
        server.emplace(FtpServerKind::Vsftpd);
        script = fixtures::LoginScript(*server, script);
    }
    fixtures::WriteFileBytes(job / "job.ftp", script);
    const auto result =
        fixtures::RunHalcrest({"job.ftp", "/hide"}, job, job / "job.History.txt", 90, {"TZ=UTC"});
    const Lines log = fixtures::MaskDates(result.log);
    EXPECT_EQ(result.exitCode, fixtures::ExitStatusShownBy(result.log)) << result.standardError;
    const auto logged = [&log](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };

    EXPECT_EQ(fixtures::ReadFileBytes(work.path() / "victim.txt"), kVictim);
    EXPECT_EQ(VictimCopies(work.path()), std::vector<std::string>{"victim.txt"});
    EXPECT_TRUE(logged(" PROXYUSER=end True"));
    for (const std::string& line : row.logged) EXPECT_TRUE(logged(line)) << "not logged: " << line;
    for (const auto& [path, content] : row.localAfter) EXPECT_EQ(fixtures::ReadFileBytes(job / path), content) << path;
    for (const std::string& path : row.localGone) EXPECT_FALSE(fs::exists(job / path)) << path;
    if (server) {
        fixtures::ExpectServerFiles(*server, row.serverAfter);
        EXPECT_TRUE(VictimCopies(server->root()).empty()) << "the victim was sent";
    }
    if (!row.packed.empty()) {
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto& entry : fixtures::ReadZipFile(job / "pack.zip")) entries.emplace_back(entry.name, entry.content);
        EXPECT_EQ(entries, row.packed);
    }
    if (::testing::Test::HasFailure())
        for (const std::string& line : log) std::cout << line << "\n";
}

INSTANTIATE_TEST_SUITE_P(Rows, FoundName, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace transfertest
