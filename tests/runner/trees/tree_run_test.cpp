// Whole runs of the tree commands against vsftpd and pyftpdlib on 127.0.0.1: trees of several
// levels with empty folders, masks and names with blanks compared by content hash, "new only"
// runs that move nothing the second time, and an upload that fails in the middle.
#include "fixtures/ftp_script.h"
#include "fixtures/ftp_server.h"
#include "tree_run_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace treetest {
namespace {

using fixtures::FtpServer;
using fixtures::FtpServerKind;

// Runs whole tree commands between a served tree and a local one and judges them mostly by
// comparing the two sides as maps of relative paths and content hashes. Each test gets a new
// server and work folder, fills one side with `ServeTree` or `WriteLocalTree`, and sends its
// commands through `Run`. The log shows what the user is told, while the received commands show
// what was really transferred. That count matters for the "new only" commands, whose second run
// leaves the same files whether or not it moves them again.
class TreeRun : public ::testing::TestWithParam<FtpServerKind> {
protected:
    void SetUp() override { server_ = std::make_unique<FtpServer>(GetParam()); }

    // Each call is a session with its own login, but all calls in one test share the server and
    // the work folder. A later call therefore finds the files of the earlier one.
    Lines Run(const std::string& body) {
        const std::string script = fixtures::LoginScript(*server_, body);
        return RunScript(work_, script);
    }
    // A file of the local tree, its folders made first.
    static void Write(const fixtures::TempFolder& folder, const std::string& relative, const std::string& bytes) {
        // The folder is a parameter because one test also fills a second temporary folder outside
        // the work folder.
        std::filesystem::create_directories(folder.file(relative).parent_path());
        folder.write(relative, bytes);
    }
    // `sessions` is the number of `Run` calls made so far; the returned list covers the commands
    // of all of them.
    Lines Commands(int sessions = 1) const { return server_->receivedCommands("QUIT", sessions); }
    std::size_t Sent(const Lines& commands, const std::string& prefix) const { return CountStarting(commands, prefix); }

    // Three levels, an empty folder, names with blanks and without a dot.
    void ServeTree() {
        // Four folders and six files, which are the numbers of LIST and RETR commands that the
        // full download expects.
        for (const char* folder : {"pub", "pub/sub one", "pub/sub one/deeper", "pub/empty"}) server_->makeDir(folder);
        server_->writeFile("pub/a.txt", "alpha\r\n");
        // Has no dot in its name and is still expected under the mask *.*, so that mask has to
        // mean every file.
        server_->writeFile("pub/README", std::string(70000, 'r'));
        server_->writeFile("pub/sub one/b c.txt", "bee see");
        // 300003 bytes in all. The "new only" test later replaces the local copy with a five-byte
        // one.
        server_->writeFile("pub/sub one/data.bin", std::string(300000, '\x01') + "end");
        server_->writeFile("pub/sub one/deeper/d.txt", "dee");
        server_->writeFile("pub/sub one/deeper/e.log", "eee");
    }
    // Four files, matching the four STOR commands expected from the "new only" upload, and an
    // empty folder that must also appear on the server.
    void WriteLocalTree() {
        Write(work_, "out/a.txt", "alpha\r\n");
        Write(work_, "out/README", std::string(70000, 'r'));
        Write(work_, "out/sub one/b c.txt", "bee see");
        Write(work_, "out/sub one/deeper/d.txt", "dee");
        std::filesystem::create_directories(work_.path() / "out" / "empty");
    }

    std::unique_ptr<FtpServer> server_;
    fixtures::TempFolder work_{"halcrest-tree-run"};
};

TEST_P(TreeRun, GetTreeCopiesEveryFolderAndComesBack) {
    ServeTree();
    Lines log = Run("GETTREE /pub/*.* got\r\n" + ShowSuccess("done"));
    // Compares both trees in full, so a missing empty folder or an extra file fails as well as
    // different content.
    EXPECT_EQ(TreeHashes(work_.path() / "got"), TreeHashes(server_->root() / "pub"));
    EXPECT_TRUE(Holds(log, "   ---> Local Directory got"));
    EXPECT_TRUE(Holds(log, "   ---> Local Directory sub one"));
    // Files directly in the folder named by the command are logged with three slashes in front,
    // files in deeper folders with one.
    EXPECT_TRUE(Holds(log, "   ---> <now>: Downloading ///pub/a.txt  " + work_.path().string() + "/got/a.txt"));
    EXPECT_TRUE(Holds(log, "   ---> <now>: Downloading /pub/sub one/deeper/d.txt  " + work_.path().string() +
                               "/got/sub one/deeper/d.txt"));
    EXPECT_TRUE(Holds(log, " PROXYUSER=done True"));
    EXPECT_EQ(CountStarting(log, "   ---> <now>: Downloading"), 6u);
    Lines commands = Commands();
    EXPECT_EQ(Sent(commands, "RETR "), 6u);
    EXPECT_EQ(Sent(commands, "LIST"), 4u) << "each folder is listed once";
    EXPECT_EQ(Sent(commands, "TYPE "), 1u) << "the type is sent once for the whole walk";
    auto quit = std::find(commands.begin(), commands.end(), "QUIT");
    // Searches backwards from QUIT for the last change of folder. The ASSERT after it keeps the
    // end iterator from being dereferenced.
    auto lastCwd = std::find_if(std::make_reverse_iterator(quit), commands.rend(),
                                [](const std::string& c) { return c.rfind("CWD ", 0) == 0; });
    ASSERT_NE(lastCwd, commands.rend());
    EXPECT_EQ(*lastCwd, "CWD /") << "the remote folder of before the command";
}

TEST_P(TreeRun, AMaskSelectsFilesButEveryFolderIsMade) {
    ServeTree();
    Run("GETTREE /pub/*.txt got\r\n");
    // README, data.bin and e.log do not match *.txt and are left out, while "empty/" is made
    // although no file goes into it.
    EXPECT_EQ(TreeHashes(work_.path() / "got"),
              (std::map<std::string, std::uint64_t>{
                  {"a.txt", testsupport::ContentHash("alpha\r\n")},
                  {"empty/", 0},
                  {"sub one/", 0},
                  {"sub one/b c.txt", testsupport::ContentHash("bee see")},
                  {"sub one/deeper/", 0},
                  {"sub one/deeper/d.txt", testsupport::ContentHash("dee")}}));
}

TEST_P(TreeRun, GetTreeNewMovesNothingTheSecondTimeAndCompletesShortCopies) {
    ServeTree();
    // Both commands run in one session, so the six RETR commands counted below cover the two of
    // them together.
    Run("GETTREENEW /pub/*.* got\r\nGETTREENEW /pub/*.* got\r\n");
    EXPECT_EQ(TreeHashes(work_.path() / "got"), TreeHashes(server_->root() / "pub"));
    EXPECT_EQ(Sent(Commands(), "RETR "), 6u) << "the second run moved nothing";
    // Five bytes take the place of 300003, so the local file exists but is shorter than the served
    // one.
    work_.write("got/sub one/data.bin", "short");
    Run("GETTREENEW /pub/*.* got\r\n");
    EXPECT_EQ(TreeHashes(work_.path() / "got"), TreeHashes(server_->root() / "pub"));
    Lines commands = Commands(2);
    // Six from the first command, none from the second and one from the third.
    EXPECT_EQ(Sent(commands, "RETR "), 7u);
    EXPECT_EQ(commands.back(), "QUIT");
    EXPECT_EQ(Sent(commands, "RETR data.bin"), 2u) << "only the short copy again";
}

TEST_P(TreeRun, ALocalFolderThatCannotBeMadeLeavesTheCommandAndChangesNoFolder) {
    ServeTree();
    // The folder "missing" does not exist, so "missing/got" cannot be made in it. The second
    // command uses a relative target as well and succeeds only if the failed one left the current
    // directory as it was.
    Lines log = Run("NODIALOGS\r\nGETTREE /pub/*.txt missing/got\r\nGETTREE /pub/*.txt got\r\n");
    EXPECT_TRUE(Holds(log, "   ---> Error: Cannot enter local folder \"missing/got\": No such file or directory"));
    EXPECT_FALSE(std::filesystem::exists(work_.file("missing")));
    EXPECT_TRUE(std::filesystem::exists(work_.file("got/sub one/deeper/d.txt"))) << "the same current directory";
}

TEST_P(TreeRun, SendTreeMakesTheTreeOnTheServer) {
    WriteLocalTree();
    Lines log = Run("SENDTREE out/*.* /in\r\n" + ShowSuccess("sent"));
    // The folder /in is not there beforehand, so the walk has to make the root of the tree too.
    EXPECT_EQ(TreeHashes(server_->root() / "in"), TreeHashes(work_.path() / "out"));
    EXPECT_TRUE(Holds(log, "   ---> Remote Directory /in"));
    EXPECT_TRUE(Holds(log, "   ---> Remote Directory sub one"));
    EXPECT_TRUE(Holds(log, "   ---> <now>: Uploading ///in/a.txt"));
    EXPECT_TRUE(Holds(log, "   ---> <now>: Uploading /in/sub one/deeper/d.txt"));
    EXPECT_TRUE(Holds(log, " PROXYUSER=sent True"));
}

TEST_P(TreeRun, SendTreeNewSendsNothingTheSecondTime) {
    WriteLocalTree();
    Run("SENDTREENEW out/*.* /in\r\nSENDTREENEW out/*.* /in\r\n");
    EXPECT_EQ(TreeHashes(server_->root() / "in"), TreeHashes(work_.path() / "out"));
    // The first command sends the four files and the second adds nothing to the count.
    EXPECT_EQ(Sent(Commands(), "STOR "), 4u);
}

TEST_P(TreeRun, AFailedUploadEndsTheWalk) {
    Write(work_, "out/1.txt", "one");
    Write(work_, "out/2.txt", "two");
    Write(work_, "out/3.txt", "three");
    Write(work_, "out/4.txt", "four");
    Write(work_, "out/sub/5.txt", "five");
    // The file stays readable, as only write permission is taken away, and the upload of it still
    // counts as failed.
    ASSERT_EQ(chmod(work_.file("out/3.txt").c_str(), 0444), 0);
    Lines log = Run("SENDTREE out/*.* /in\r\n" + ShowSuccess("sent"));
    EXPECT_TRUE(server_->exists("in/1.txt"));
    EXPECT_TRUE(server_->exists("in/2.txt"));
    EXPECT_FALSE(server_->exists("in/3.txt"));
    // Unlike a folder that cannot be entered, a failed upload stops the walk: neither the next
    // file nor the sub-folder that would come later reaches the server.
    EXPECT_FALSE(server_->exists("in/4.txt"));
    EXPECT_FALSE(server_->exists("in/sub"));
    EXPECT_TRUE(Holds(log, " PROXYUSER=sent False"));
}

TEST_P(TreeRun, LinksAndReadOnlyFoldersStayHome) {
    fixtures::TempFolder outside("halcrest-tree-outside");
    outside.write("secret.txt", "secret");
    Write(outside, "dir/inner.txt", "inner");
    Write(work_, "out/a.txt", "a");
    Write(work_, "out/locked/l.txt", "l");
    // The folder can still be listed and entered but not written to, and that is enough for the
    // upload to leave it out.
    ASSERT_EQ(chmod(work_.file("out/locked").c_str(), 0555), 0);
    std::filesystem::create_symlink(outside.file("secret.txt"), work_.file("out/link.txt"));
    std::filesystem::create_directory_symlink(outside.file("dir"), work_.file("out/linkdir"));
    Lines log = Run("SENDTREE out/*.* /in\r\n");
    // Restores write permission straight after the run, because the files in the folder cannot be
    // removed by an ordinary user without it.
    chmod(work_.file("out/locked").c_str(), 0755);
    // Neither the links nor the read-only folder leave a trace on the server, not even an empty
    // folder of the same name.
    EXPECT_EQ(TreeHashes(server_->root() / "in"),
              (std::map<std::string, std::uint64_t>{{"a.txt", testsupport::ContentHash("a")}}));
    EXPECT_TRUE(Holds(log, "   ---> Skipped \"out/link.txt\": a local link"));
    EXPECT_TRUE(Holds(log, "   ---> Skipped local link \"out/linkdir\""));
}

TEST_P(TreeRun, AnUploadWithoutAFolderFails) {
    // The argument is a mask without a folder part, so the command must fail before it makes /in
    // on the server.
    Lines log = Run("SENDTREE *.* /in\r\n" + ShowSuccess("sent"));
    EXPECT_TRUE(Holds(log, "   ---> Error: No local folder in \"*.*\"!"));
    EXPECT_TRUE(Holds(log, " PROXYUSER=sent False"));
    EXPECT_EQ(Sent(Commands(), "MKD"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Servers, TreeRun, ::testing::Values(FtpServerKind::Vsftpd, FtpServerKind::Pyftpdlib),
                         fixtures::FtpServerTestName);

}  // namespace
}  // namespace treetest
