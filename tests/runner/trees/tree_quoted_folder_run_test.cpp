// Tree commands in and into folders whose names hold a double quote, against vsftpd,
// pyftpdlib and proftpd on 127.0.0.1. Their 257 replies double the quote ("/pub/t/q""dir"), so
// the current folder must be read whole: the walk copies the right folder, comes back to where
// it started, and a delete after it removes the file of that folder, not of "/pub/t/q".
#include "fixtures/ftp_script.h"
#include "fixtures/ftp_server.h"
#include "tree_run_support.h"

#include <map>
#include <memory>
#include <tuple>

namespace treetest {
namespace {

using fixtures::FtpServer;
using fixtures::FtpServerKind;

// Checks tree commands where the remote path contains a double quote, with a decoy folder beside
// each such folder whose name ends where the quote begins. Every row runs one script against a new
// server and work folder that hold the same starting trees. The test then compares the log, the
// content of files on both sides and the paths that must not exist. Different contents in the real
// and the decoy folders show which of the two a command worked in.
struct QuotedFolderRow {
    // Also becomes part of the test name, so it must be unique and made of letters, digits and
    // underscores only.
    std::string rule;
    std::string script;
    // `<work>` stands for the work folder.
    Lines lines;
    // Relative to the work folder, or "server:" + a served path; with their content.
    std::map<std::string, std::string> files;
    Lines absent;
};

// GoogleTest finds this function by argument type and prints the rule instead of the raw bytes of
// the row.
void PrintTo(const QuotedFolderRow& row, std::ostream* out) { *out << row.rule; }

// Beside each folder with a quote lies the folder its name was cut to before.
void ServeQuotedFolders(const FtpServer& server) {
    // Parents stand before their children, so that each folder is made inside one that is already
    // there.
    for (const char* folder : {"pub", "pub/t", "pub/t/q", "pub/t/q/s2", "pub/t/q\"dir", "pub/t/q\"dir/s1",
                               "pub/t/q\"dir/s2", "pub/u", "pub/u/q", "pub/u/q\"up"})
        server.makeDir(folder);
    // keep.txt holds "other" here and "keep" in the quoted folder, so its content tells where a
    // copy came from.
    server.writeFile("pub/t/q/keep.txt", "other");
    // s2 exists in both folders, but only the decoy's holds WRONG.txt. A walk that entered s2 by a
    // shortened path would bring this file along.
    server.writeFile("pub/t/q/s2/WRONG.txt", "wrong");
    server.writeFile("pub/t/q\"dir/keep.txt", "keep");
    server.writeFile("pub/t/q\"dir/s1/a.txt", "a");
    server.writeFile("pub/t/q\"dir/s2/b.txt", "b");
    server.writeFile("pub/u/q/keep.txt", "other");
    server.writeFile("pub/u/q\"up/keep.txt", "keep");
}

void WriteLocalTree(const fixtures::TempFolder& work) {
    for (const char* folder : {"out", "out/sub1", "out/sub2"}) std::filesystem::create_directories(work.file(folder));
    work.write("out/top.txt", "top");
    work.write("out/sub1/b.txt", "bee");
    work.write("out/sub2/c.txt", "see");
}

// Must be defined above the rows: they join it to their scripts during start-up, and objects in
// one source file are initialised in order of definition.
const std::string kTreeSuccess = "LET OK = success\r\nPROXYUSER=tree %%OK%%\r\n";

// In the scripts two single quotes inside a quoted argument give one double quote, so q''dir names
// the folder q"dir. In the rows that end with REMOTE-DELETE, the delete has no path and so acts on
// the current folder: the quoted folder's keep.txt must be gone and the decoy's must remain. The
// success echo stands before the delete so that it reports the tree command.
const QuotedFolderRow kQuotedFolderRows[] = {
    {"GetTreeStartedInsideComesBackThere",
     "REMOTE-CD \"/pub/t/q''dir\"\r\nPROXYUSER=here %%CurrentRemoteDir%%\r\nGETTREE s1/*.* got\r\n" + kTreeSuccess +
         "REMOTE-DELETE keep.txt\r\n",
     {" PROXYUSER=here /pub/t/q\"dir", "   ---> <now>: Downloading /pub/t/q\"dir/s1/a.txt  <work>/got/a.txt",
      " PROXYUSER=tree True"},
     {{"got/a.txt", "a"}, {"server:pub/t/q/keep.txt", "other"}},
     {"server:pub/t/q\"dir/keep.txt"}},
    {"GetTreeOfTheFolderFromItsParent", "REMOTE-CD /pub/t\r\nGETTREE \"q''dir/*.*\" got\r\n" + kTreeSuccess,
     {"   ---> <now>: Downloading /pub/t/q\"dir/keep.txt  <work>/got/keep.txt",
      "   ---> <now>: Downloading /pub/t/q\"dir/s1/a.txt  <work>/got/s1/a.txt",
      "   ---> <now>: Downloading /pub/t/q\"dir/s2/b.txt  <work>/got/s2/b.txt", " PROXYUSER=tree True"},
     {{"got/keep.txt", "keep"}, {"got/s1/a.txt", "a"}, {"got/s2/b.txt", "b"}},
     {"got/s2/WRONG.txt"}},
    {"SendTreeStartedInsideComesBackThere",
     "REMOTE-CD \"/pub/u/q''up\"\r\nSENDTREE out/*.* dest\r\n" + kTreeSuccess + "REMOTE-DELETE keep.txt\r\n",
     {"   ---> <now>: Uploading /pub/u/q\"up/dest/top.txt", "   ---> <now>: Uploading /pub/u/q\"up/dest/sub1/b.txt",
      "   ---> <now>: Uploading /pub/u/q\"up/dest/sub2/c.txt", " PROXYUSER=tree True"},
     {{"server:pub/u/q\"up/dest/top.txt", "top"},
      {"server:pub/u/q\"up/dest/sub1/b.txt", "bee"},
      {"server:pub/u/q\"up/dest/sub2/c.txt", "see"},
      {"server:pub/u/q/keep.txt", "other"}},
     {"server:pub/u/q/sub1", "server:pub/u/q/sub2", "server:pub/u/q\"up/keep.txt"}},
    {"SendTreeIntoTheFolderFromItsParent", "REMOTE-CD /pub/u\r\nSENDTREE out/*.* \"q''up/new\"\r\n" + kTreeSuccess,
     {"   ---> <now>: Uploading /pub/u/q\"up/new/top.txt", "   ---> <now>: Uploading /pub/u/q\"up/new/sub1/b.txt",
      " PROXYUSER=tree True"},
     {{"server:pub/u/q\"up/new/top.txt", "top"},
      {"server:pub/u/q\"up/new/sub1/b.txt", "bee"},
      {"server:pub/u/q\"up/new/sub2/c.txt", "see"}},
     {"server:pub/u/q/sub1", "server:pub/u/q/sub2", "server:pub/u/sub1", "server:pub/u/sub2"}},
};

class TreeQuotedFolder : public ::testing::TestWithParam<std::tuple<FtpServerKind, QuotedFolderRow>> {
protected:
    std::filesystem::path Where(const std::string& path) const {
        if (path.rfind("server:", 0) == 0) return server_.root() / path.substr(7);
        return work_.file(path);
    }

    FtpServer server_{std::get<0>(GetParam())};
    fixtures::TempFolder work_{"halcrest-tree-quoted"};
};

TEST_P(TreeQuotedFolder, WalksTheWholeNameAndComesBack) {
    const QuotedFolderRow& row = std::get<1>(GetParam());
    // Both trees are built for every row, although a row uses only one direction.
    ServeQuotedFolders(server_);
    WriteLocalTree(work_);
    const Lines log = RunScript(work_, fixtures::LoginScript(server_, row.script));
    for (std::string line : row.lines) {
        if (const std::size_t at = line.find("<work>"); at != std::string::npos) line.replace(at, 6, work_.path().string());
        EXPECT_TRUE(Holds(log, line)) << line << "\n" << ::testing::PrintToString(log);
    }
    // A quote in a name must not make the walk pass over a folder or file as unsuitable.
    EXPECT_EQ(CountStarting(log, "   ---> Skipped"), 0u) << ::testing::PrintToString(log);
    for (const auto& [path, content] : row.files) {
        // Stops the test if the file is missing, so that the content is not read from a path that
        // does not exist.
        ASSERT_TRUE(std::filesystem::exists(Where(path))) << path;
        EXPECT_EQ(fixtures::ReadFileBytes(Where(path)), content) << path;
    }
    for (const std::string& path : row.absent) EXPECT_FALSE(std::filesystem::exists(Where(path))) << path;
    // Also catches a request for the decoy's file whose local copy ended up in an unexpected
    // place.
    EXPECT_EQ(CountStarting(server_.receivedCommands("QUIT"), "RETR WRONG.txt"), 0u);
}

// Pairs each server kind with each row and names the test after both, so a failure shows the
// server and the rule.
INSTANTIATE_TEST_SUITE_P(
    Rows, TreeQuotedFolder,
    ::testing::Combine(::testing::ValuesIn(fixtures::AllFtpServerKinds()), ::testing::ValuesIn(kQuotedFolderRows)),
    [](const auto& info) {
        return fixtures::FtpServerName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).rule;
    });

}  // namespace
}  // namespace treetest
