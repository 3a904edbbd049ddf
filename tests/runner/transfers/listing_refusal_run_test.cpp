// Commands that work on a listing, against vsftpd and pyftpdlib on 127.0.0.1: a listing the
// server refuses fails the command, an empty one that the server sends does not. pyftpdlib
// refuses LIST in a folder removed after CWD and LIST with a wildcard mask; vsftpd sends an
// empty listing for both.
#include "fixtures/ftp_script.h"
#include "fixtures/ftp_server.h"
#include "runner/transfers/transfer_run_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace transfertest {
namespace {

using fixtures::FtpServer;
using fixtures::FtpServerKind;

struct ListingRow {
    std::string command;
    bool refusedByPyftpdlib;  // the listing it makes, in the scenario's folder
    bool refusedByVsftpd;
};

// In a folder that is gone by the time it is listed.
const std::vector<ListingRow> kVanishedFolder = {
    {"GET *.txt", true, false},
    {"MOVETOLOCAL *.txt", true, false},
    {"APPEND-GET *.txt", true, false},
    {"INCREMENTAL-GET *.txt", true, false},
    {"GETIFNEWER *.txt", true, false},
    {"GETIFOLDER *.txt", true, false},
    {"GETIFNEW *.txt", true, false},
    {"REMOTE-LIST", true, false},
    {"REMOTE-DELETE *.txt", true, false},
    {"REMOTE-RENAME *.txt *.bak", true, false},
    {"CHMOD 644 *.txt", true, false},
};

// In an empty folder that exists: an empty listing; a mask in LIST is refused by pyftpdlib.
const std::vector<ListingRow> kEmptyFolder = {
    {"GET *.txt", false, false},
    {"MOVETOLOCAL *.txt", false, false},
    {"GETIFNEWER *.txt", false, false},
    {"GETIFNEW *.txt", false, false},
    {"REMOTE-LIST", false, false},
    {"REMOTE-DELETE *.txt", false, false},
    {"INCREMENTAL-GET rep*.txt", true, false},
    {"CHMOD 644 rep*.txt", true, false},
};

class ListingRefusal : public ::testing::TestWithParam<FtpServerKind> {
protected:
    void SetUp() override { server_ = std::make_unique<FtpServer>(GetParam()); }

    // Each row starts from success (the "ASCII" line) and shows the success it leaves.
    Lines Run(const std::string& setUp, const std::vector<ListingRow>& rows) {
        std::string body = "NODIALOGS\r\n" + setUp;
        for (std::size_t i = 0; i < rows.size(); ++i)
            body += "ASCII\r\n" + rows[i].command + "\r\n" + ShowSuccess("row" + std::to_string(i));
        return RunScript(work_, fixtures::LoginScript(*server_, body));
    }

    void Check(const Lines& log, const std::vector<ListingRow>& rows) const {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const bool refused =
                GetParam() == FtpServerKind::Pyftpdlib ? rows[i].refusedByPyftpdlib : rows[i].refusedByVsftpd;
            const std::string line = " PROXYUSER=row" + std::to_string(i) + (refused ? " False" : " True");
            EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << rows[i].command << ": " << line;
        }
    }

    std::unique_ptr<FtpServer> server_;
    fixtures::TempFolder work_{"halcrest-listing-refusal"};
};

TEST_P(ListingRefusal, AFolderGoneBeforeItsListingFailsTheCommand) {
    const Lines log = Run("REMOTE-MD gone\r\nREMOTE-CD gone\r\nDOCOMMAND \"RMD /gone\"\r\n", kVanishedFolder);
    Check(log, kVanishedFolder);
    EXPECT_FALSE(server_->exists("gone"));
}

TEST_P(ListingRefusal, AnEmptyListingIsNoFailureButARefusedMaskIs) {
    server_->makeDir("empty");
    const Lines log = Run("REMOTE-CD empty\r\n", kEmptyFolder);
    Check(log, kEmptyFolder);
}

TEST_P(ListingRefusal, IncrementalGetOfASetFetchesWhatTheListingGives) {
    server_->writeFile("rep1.txt", "report");
    const std::vector<ListingRow> rows = {{"INCREMENTAL-GET rep*.txt", true, false}};
    Check(Run("", rows), rows);
    const bool refused = GetParam() == FtpServerKind::Pyftpdlib;
    EXPECT_EQ(std::filesystem::exists(work_.file("rep1.txt.1")), !refused);
    EXPECT_TRUE(server_->exists("rep1.txt"));
}

INSTANTIATE_TEST_SUITE_P(Servers, ListingRefusal, ::testing::Values(FtpServerKind::Vsftpd, FtpServerKind::Pyftpdlib),
                         fixtures::FtpServerTestName);

}  // namespace
}  // namespace transfertest
