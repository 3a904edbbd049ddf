// Remote sizes and resumed uploads against vsftpd and pyftpdlib on 127.0.0.1. SIZE goes under
// TYPE I, also right after CONNECT while the server is still in ASCII mode (pyftpdlib refuses
// SIZE there), and a transfer afterwards still goes in the script's mode. A resumed transfer
// moves the rest of the file, and nothing when the target's copy is the longer one or when the
// mode is ASCII.
#include "fixtures/ftp_script.h"
#include "fixtures/ftp_server.h"
#include "runner/transfers/transfer_run_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace transfertest {
namespace {

using fixtures::FtpServer;
using fixtures::FtpServerKind;
using testsupport::Pattern;

class SizeAndResume : public ::testing::TestWithParam<FtpServerKind> {
protected:
    void Serve() {
        server_ = std::make_unique<FtpServer>(GetParam());
        work_ = std::make_unique<fixtures::TempFolder>("halcrest-size-run");
    }
    Lines Run(const std::string& body) {
        return RunScript(*work_, fixtures::LoginScript(*server_, body + ShowSuccess("after")));
    }
    Lines Commands() const { return server_->receivedCommands("QUIT"); }

    std::unique_ptr<FtpServer> server_;
    std::unique_ptr<fixtures::TempFolder> work_;
};

bool Holds(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

struct TypeRow {
    std::string name;
    std::string script;
    std::string shown;  // a line the run must show
    std::vector<std::pair<std::string, std::string>> typeBefore;  // command, the TYPE in force for it
};

TEST_P(SizeAndResume, SizeGoesUnderTypeIAndTransfersKeepTheScriptsMode) {
    const std::vector<TypeRow> rows = {
        {"RightAfterConnect", "IF remote-filesize(a.bin) = 1234\r\nPROXYUSER=size right\r\nENDIF\r\n",
         " PROXYUSER=size right", {{"SIZE a.bin", "TYPE I"}}},
        {"AnAsciiDownloadAfterItsSize", "ASCII\r\nGET a.bin got.bin\r\n", " PROXYUSER=after True",
         {{"SIZE a.bin", "TYPE I"}, {"RETR a.bin", "TYPE A"}}},
        {"AnAsciiUploadAfterASize",
         "ASCII\r\nIF remote-filesize(a.bin) = 1234\r\nPROXYUSER=size right\r\nENDIF\r\nSEND t.txt\r\n",
         " PROXYUSER=size right", {{"SIZE a.bin", "TYPE I"}, {"STOR t.txt", "TYPE A"}}},
    };
    for (const TypeRow& row : rows) {
        SCOPED_TRACE(row.name);
        Serve();
        server_->writeFile("a.bin", Pattern(1234, 3));
        work_->write("t.txt", "text\r\n");
        const Lines log = Run(row.script);
        EXPECT_TRUE(Holds(log, row.shown)) << ::testing::PrintToString(log);
        EXPECT_TRUE(Holds(log, " PROXYUSER=after True"));
        const Lines commands = Commands();
        for (const auto& [command, type] : row.typeBefore) EXPECT_EQ(TypeBefore(commands, command), type) << command;
    }
}

struct ResumeRow {
    std::string name;
    std::optional<std::size_t> remoteBytes;  // the remote copy: that many bytes of a longer pattern
    bool success;
    std::string upload;  // the upload command sent, "" for none
};

TEST_P(SizeAndResume, ResumeSendRightAfterConnect) {
    const std::string local = Pattern(3000, 7);
    const std::string longer = local + Pattern(2000, 8);
    const std::vector<ResumeRow> rows = {
        {"TheRestOfAShorterCopy", 1000, true, "APPE up.bin"},
        {"TheWholeFileWithoutACopy", std::nullopt, true, "STOR up.bin"},
        {"NothingOntoAnEqualCopy", 3000, true, "APPE up.bin"},
        {"NothingOntoALongerCopy", 5000, false, ""},
    };
    for (const ResumeRow& row : rows) {
        SCOPED_TRACE(row.name);
        Serve();
        work_->write("up.bin", local);
        const std::string before = row.remoteBytes ? longer.substr(0, *row.remoteBytes) : "";
        if (row.remoteBytes) server_->writeFile("up.bin", before);
        const Lines log = Run("RESUME-SEND up.bin\r\n");
        EXPECT_TRUE(Holds(log, std::string(" PROXYUSER=after ") + (row.success ? "True" : "False")));
        const Lines commands = Commands();
        EXPECT_EQ(TypeBefore(commands, "SIZE up.bin"), "TYPE I");
        for (const char* upload : {"APPE up.bin", "STOR up.bin"})
            EXPECT_EQ(std::count(commands.begin(), commands.end(), upload), upload == row.upload ? 1 : 0) << upload;
        if (row.success) {
            EXPECT_EQ(HashOf(server_->readFile("up.bin")), HashOf(local));
        } else {
            EXPECT_EQ(server_->readFile("up.bin"), before) << "the longer copy stays as it was";
            EXPECT_TRUE(Holds(log, "   ---> Remote file \"up.bin\" (5000 bytes) is longer than \"" +
                                       (work_->path() / "up.bin").string() + "\" (3000 bytes): nothing sent"));
        }
    }
}

struct ResumeGetRow {
    std::string name;
    std::size_t localBytes;  // the local copy: that many bytes of a longer pattern
    bool success;
};

// The mirror of the longer remote copy: vsftpd accepts REST past the end and sends nothing.
TEST_P(SizeAndResume, ResumeGetFromALongerLocalCopyFails) {
    const std::string remote = Pattern(3000, 9);
    const std::string longer = remote + Pattern(2000, 10);
    const std::vector<ResumeGetRow> rows = {
        {"TheRestOntoAShorterCopy", 1000, true},
        {"NothingOntoALongerCopy", 5000, false},
    };
    for (const ResumeGetRow& row : rows) {
        SCOPED_TRACE(row.name);
        Serve();
        server_->writeFile("down.bin", remote);
        work_->write("down.bin", longer.substr(0, row.localBytes));
        const Lines log = Run("RESUME-GET down.bin down.bin\r\n");
        EXPECT_TRUE(Holds(log, std::string(" PROXYUSER=after ") + (row.success ? "True" : "False")));
        const Lines commands = Commands();
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "RETR down.bin"), row.success ? 1 : 0);
        if (row.success) {
            EXPECT_EQ(HashOf(work_->file("down.bin")), HashOf(remote));
        } else {
            EXPECT_EQ(HashOf(work_->file("down.bin")), HashOf(longer)) << "the local copy stays as it was";
            EXPECT_TRUE(Holds(log, "   ---> Nothing to resume: the local file has 5000 bytes, the remote file 3000"));
        }
    }
}

std::size_t CountOf(const Lines& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// ASCII mode changes line ends on the way, so a size on one side is no offset on the other: a
// resume at an offset moves nothing, and the copies on both sides stay as they were.
TEST_P(SizeAndResume, AnAsciiResumeMovesNothingAtAnOffset) {
    const std::string text = "first line\r\nsecond line\r\nthe third and the last line\r\n";
    const std::string refused = "   ---> Resume needs BINARY mode: in ASCII mode line ends make the local and the "
                                "remote size differ; nothing transferred";
    Serve();
    work_->write("t.txt", text);
    (void)Run("ASCII\r\nSEND t.txt\r\n");
    const std::string stored = server_->readFile("t.txt");
    Lines log = Run("ASCII\r\nRESUME-SEND t.txt\r\n");
    EXPECT_TRUE(Holds(log, refused)) << ::testing::PrintToString(log);
    EXPECT_TRUE(Holds(log, " PROXYUSER=after False"));
    EXPECT_EQ(server_->readFile("t.txt"), stored) << "nothing is appended to the ASCII copy";
    EXPECT_EQ(CountOf(Commands(), "APPE t.txt"), 0U);

    server_->writeFile("d.txt", text);
    work_->write("d.txt", text.substr(0, 20));
    log = Run("ASCII\r\nRESUME-GET d.txt d.txt\r\n");
    EXPECT_TRUE(Holds(log, refused)) << ::testing::PrintToString(log);
    EXPECT_TRUE(Holds(log, " PROXYUSER=after False"));
    EXPECT_EQ(fixtures::ReadFileBytes(work_->file("d.txt")), text.substr(0, 20)) << "the local part stays as it was";
    EXPECT_EQ(CountOf(Commands(), "RETR d.txt"), 0U);

    // No remote copy: no offset, the whole file goes as in any ASCII upload.
    work_->write("n.txt", text);
    log = Run("ASCII\r\nRESUME-SEND n.txt\r\n");
    EXPECT_TRUE(Holds(log, " PROXYUSER=after True")) << ::testing::PrintToString(log);
    EXPECT_EQ(TypeBefore(Commands(), "STOR n.txt"), "TYPE A");
    EXPECT_TRUE(server_->exists("n.txt"));
}

INSTANTIATE_TEST_SUITE_P(Servers, SizeAndResume, ::testing::Values(FtpServerKind::Vsftpd, FtpServerKind::Pyftpdlib),
                         fixtures::FtpServerTestName);

}  // namespace
}  // namespace transfertest
