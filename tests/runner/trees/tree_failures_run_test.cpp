// Tree commands whose folders cannot be entered, made or listed, against vsftpd and pyftpdlib
// on 127.0.0.1: each such folder gets a line naming it, the walk goes on with the next folder,
// and the command ends unsuccessful. The cases that need file permissions to hold run as an
// unprivileged user.
#include "fixtures/ftp_script.h"
#include "fixtures/ftp_server.h"
#include "fixtures/unprivileged_user.h"
#include "tree_run_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace treetest {
namespace {

using fixtures::FtpServer;
using fixtures::FtpServerKind;

// Drives tree downloads and uploads into folders that refuse entry or creation, one table row at a
// time. For each row a fresh server and a fresh work folder are set up, the row's `prepare` builds
// the obstacle, and the row's script runs between a login and an echo of the success flag. `Check`
// then compares the row with the log, with the files on both sides and with the commands the
// server received. The rows that depend on file modes have a loop of their own, which locks a
// folder after `prepare` and unlocks it after the run.
struct Place {
    const FtpServer& server;
    const fixtures::TempFolder& work;
};

struct FailureRow {
    std::string name;
    // Runs once the server is up and before the script is run. It only fills folders; the
    // unprivileged rows are locked later, in the test body.
    std::function<void(const Place&)> prepare;
    // Must end with a line break, because `Script` appends the success echo directly after it.
    std::string script;
    // `<work>` stands for the work folder.
    std::vector<std::string> lines;
    std::vector<std::string> made;     // relative to the work folder, or "server:" + a served path
    std::vector<std::string> missing;  // the same, for what must not exist afterwards
    std::string sentNever;             // no command starting with it reached the server
};

void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    fixtures::WriteFileBytes(path, bytes);
}

// /pub with a file, a sub-folder before and one after `middle`.
void ServeAround(const FtpServer& server) {
    // The names a_first and c_last sort around the b_ folder that a row adds, so a walk in name
    // order has work both before and after the failure.
    server.makeDir("pub");
    server.writeFile("pub/a.txt", "a");
    server.makeDir("pub/a_first");
    server.writeFile("pub/a_first/f.txt", "first");
    server.makeDir("pub/c_last");
    server.writeFile("pub/c_last/l.txt", "last");
}

// out/ with a file, a sub-folder before and one after "b_sub".
void WriteAround(const fixtures::TempFolder& work) {
    Write(work.file("out/a.txt"), "a");
    Write(work.file("out/a_first/f.txt"), "first");
    Write(work.file("out/b_sub/b.txt"), "b");
    Write(work.file("out/c_last/l.txt"), "last");
}

std::vector<FailureRow> DownloadRows() {
    return {
        {"TheRemoteRootIsMissing", [](const Place&) {}, "GETTREE /nosuch/*.* got\r\n",
         {"   ---> Cannot enter remote folder \"/nosuch\"", " PROXYUSER=tree False"}, {}, {}, "RETR"},
        {"ARemoteSubFolderCannotBeEntered",
         [](const Place& at) {
             ServeAround(at.server);
             // The target "nowhere" does not exist, so the link can be listed as a name although
             // it cannot be entered.
             std::filesystem::create_symlink("nowhere", at.server.root() / "pub/b_broken");
         },
         "GETTREE /pub/*.* got\r\n",
         {"   ---> Cannot enter remote folder \"/pub/b_broken\"", " PROXYUSER=tree False"},
         {"got/a.txt", "got/a_first/f.txt", "got/c_last/l.txt"}, {}, ""},
        {"ALocalSubFolderIsAFile",
         [](const Place& at) {
             ServeAround(at.server);
             at.server.makeDir("pub/b_sub");
             at.server.writeFile("pub/b_sub/b.txt", "b");
             // A plain file holds the name that the walk needs for a local folder. Since that
             // folder cannot be entered, b.txt must not even be requested.
             Write(at.work.file("got/b_sub"), "a file");
         },
         "GETTREE /pub/*.* got\r\n",
         {"   ---> Cannot enter local folder \"<work>/got/b_sub\": Not a directory", " PROXYUSER=tree False"},
         {"got/a.txt", "got/a_first/f.txt", "got/c_last/l.txt"}, {}, "RETR b.txt"},
        {"TheLocalRootCannotBeMadeWithoutDialogs", [](const Place& at) { ServeAround(at.server); },
         "NODIALOGS\r\nGETTREE /pub/*.* missing/got\r\n",
         {"   ---> Error: Cannot enter local folder \"missing/got\": No such file or directory",
          " PROXYUSER=tree False"},
         {}, {"missing"}, "RETR"},
    };
}

std::vector<FailureRow> UploadRows() {
    return {
        {"TheLocalRootIsMissing", [](const Place&) {}, "SENDTREE nosuchlocal/* /up\r\n",
         {"   ---> Cannot enter local folder \"nosuchlocal\": No such file or directory", " PROXYUSER=tree False"},
         {}, {"server:up"}, "MKD"},
        {"ARemoteSubFolderCannotBeMade",
         [](const Place& at) {
             WriteAround(at.work);
             at.server.makeDir("in");
             // The served file occupies the name, so the folder can be neither made nor entered. A
             // STOR of b.txt would then land in the parent folder, which is why the row forbids
             // it.
             at.server.writeFile("in/b_sub", "a file");
         },
         "SENDTREE out/*.* /in\r\n",
         {"   ---> Cannot enter remote folder \"/in/b_sub\"", " PROXYUSER=tree False"},
         {"server:in/a.txt", "server:in/a_first/f.txt", "server:in/c_last/l.txt"}, {}, "STOR b.txt"},
    };
}

// Rows where file permissions must hold: the runner works as an unprivileged user.
std::vector<FailureRow> UnprivilegedRows() {
    return {
        {"GetTreeIntoALocalSubFolderThatCannotBeEntered",
         [](const Place& at) {
             ServeAround(at.server);
             at.server.makeDir("pub/b_sub");
             at.server.writeFile("pub/b_sub/b.txt", "b");
             std::filesystem::create_directories(at.work.file("got/b_sub"));
         },
         "GETTREE /pub/*.* got\r\n",
         {"   ---> Cannot enter local folder \"<work>/got/b_sub\": Permission denied", " PROXYUSER=tree False"},
         {"got/a.txt", "got/a_first/f.txt", "got/c_last/l.txt"}, {}, "RETR b.txt"},
        {"GetTreeIntoALocalRootThatCannotBeEnteredWithoutDialogs",
         [](const Place& at) {
             ServeAround(at.server);
             // Here the locked folder is the target of the whole command, not a part of the tree,
             // so the row forbids every RETR.
             std::filesystem::create_directories(at.work.file("got/b_sub"));
         },
         "NODIALOGS\r\nGETTREE /pub/*.* got/b_sub\r\n",
         {"   ---> Error: Cannot enter local folder \"got/b_sub\": Permission denied", " PROXYUSER=tree False"},
         {}, {}, "RETR"},
        {"SendTreeOfALocalSubFolderThatCannotBeEntered", [](const Place& at) { WriteAround(at.work); },
         "SENDTREE out/*.* /in\r\n",
         {"   ---> Cannot enter local folder \"out/b_sub\": Permission denied", " PROXYUSER=tree False"},
         {"server:in/a.txt", "server:in/a_first/f.txt", "server:in/c_last/l.txt"}, {"server:in/b_sub"},
         "STOR b.txt"},
    };
}

// The folder that the unprivileged rows lock: got/b_sub or out/b_sub, whichever exists.
std::filesystem::path LockedFolder(const fixtures::TempFolder& work) {
    // Works before and after the lock: asking whether a folder exists needs search permission on
    // its parent, not on the folder itself. The download rows create got/b_sub and the upload row
    // creates only out/b_sub, so the test picks the right one.
    return std::filesystem::exists(work.file("got/b_sub")) ? work.file("got/b_sub") : work.file("out/b_sub");
}

class TreeFailures : public ::testing::TestWithParam<FtpServerKind> {
protected:
    // Each row gets a server of its own.
    void Serve() { server_ = std::make_unique<FtpServer>(GetParam()); }

    // The echo must follow the tree command directly, so that `success` still tells how that
    // command ended. A failed walk then shows up as " PROXYUSER=tree False" in the log.
    std::string Script(const FailureRow& row) const {
        return fixtures::LoginScript(*server_, row.script + "LET OK = success\r\nPROXYUSER=tree %%OK%%\r\n");
    }

    // "server:in/a.txt" loses its 7-character prefix and becomes in/a.txt below the server's root;
    // "got/a.txt" is looked up in the work folder. The rest must be relative, since joining an
    // absolute path would discard the root.
    std::filesystem::path Where(const fixtures::TempFolder& work, const std::string& path) const {
        if (path.rfind("server:", 0) == 0) return server_->root() / path.substr(7);
        return work.file(path);
    }

    void Check(const FailureRow& row, const fixtures::TempFolder& work, const Lines& log) const {
        // Takes a copy of each line, because the placeholder is replaced in place. Only the first
        // `<work>` of a line is replaced.
        for (std::string line : row.lines) {
            if (const std::size_t at = line.find("<work>"); at != std::string::npos)
                line.replace(at, 6, work.path().string());
            EXPECT_TRUE(Holds(log, line)) << line << "\n" << ::testing::PrintToString(log);
        }
        for (const std::string& path : row.made) EXPECT_TRUE(std::filesystem::exists(Where(work, path))) << path;
        for (const std::string& path : row.missing) EXPECT_FALSE(std::filesystem::exists(Where(work, path))) << path;
        const Lines commands = server_->receivedCommands("QUIT");
        // An empty prefix matches every command, so without this guard a row with no forbidden
        // command would fail.
        if (!row.sentNever.empty()) {
            EXPECT_EQ(CountStarting(commands, row.sentNever), 0u) << row.sentNever;
        }
        // The reverse search starts at the command just before QUIT and so finds the last CWD of
        // the session. If QUIT is not in the list, the whole list is searched.
        auto quit = std::find(commands.begin(), commands.end(), "QUIT");
        auto lastCwd = std::find_if(std::make_reverse_iterator(quit), commands.rend(),
                                    [](const std::string& c) { return c.rfind("CWD ", 0) == 0; });
        // A command that fails before it changes the remote folder may have sent no CWD at all,
        // and then there is nothing to compare.
        if (lastCwd != commands.rend()) {
            EXPECT_EQ(*lastCwd, "CWD /") << "the remote folder of before the command";
        }
    }

    void RunRows(const std::vector<FailureRow>& rows) {
        for (const FailureRow& row : rows) {
            SCOPED_TRACE(row.name);
            // The new server is constructed before the assignment destroys the one of the previous
            // row, so two exist for a moment. It must come before `prepare` and `Script`, which
            // both use it.
            Serve();
            fixtures::TempFolder work("halcrest-tree-failures");
            row.prepare({*server_, work});
            Check(row, work, RunScript(work, Script(row)));
        }
    }

    std::unique_ptr<FtpServer> server_;
};

TEST_P(TreeFailures, EachFolderThatFailsIsNamedAndTheWalkGoesOn) { RunRows(DownloadRows()); }

TEST_P(TreeFailures, EachUploadFolderThatFailsIsNamedAndTheWalkGoesOn) { RunRows(UploadRows()); }

// Repeats the steps of `RunRows` with its own run, because here the program is started through the
// user's launcher and a folder has to be locked around the run.
TEST_P(TreeFailures, LocalFoldersThatCannotBeEnteredAsAnOrdinaryUser) {
    const fixtures::UnprivilegedUser user = fixtures::FindUnprivilegedUser();
    if (!user.unavailable.empty()) GTEST_SKIP() << user.unavailable;
    for (const FailureRow& row : UnprivilegedRows()) {
        SCOPED_TRACE(row.name);
        Serve();
        fixtures::TempFolder work("halcrest-tree-failures");
        row.prepare({*server_, work});
        work.write("job.ftp", Script(row));
        // Comes after the script and the prepared folders are written, so that they are there to
        // be handed over, and before the lock.
        fixtures::GiveToUser(work.path(), user);
        // Mode 0 takes away reading, writing and entering even from the owner. It would not stop
        // root, hence the ordinary user.
        ASSERT_EQ(chmod(LockedFolder(work).c_str(), 0), 0);
        const auto result = fixtures::RunHalcrestThrough(user.launcher, {"job.ftp", "/hide"}, work.path(),
                                                         work.path() / "job.History.txt", 120,
                                                         {"HOME=" + work.path().string()});
        // Unlocks before the first ASSERT that follows, since a failing ASSERT leaves the test at
        // once and the folder would stay locked.
        chmod(LockedFolder(work).c_str(), 0755);
        ASSERT_TRUE(result.logExists) << result.standardError;
        EXPECT_EQ(result.exitCode, fixtures::ExitStatusShownBy(result.log)) << result.standardError;
        // `Check` compares whole lines, so it gets the log with its dates masked, as `RunScript`
        // returns it for the other rows.
        Check(row, work, fixtures::MaskDates(result.log));
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, TreeFailures, ::testing::Values(FtpServerKind::Vsftpd, FtpServerKind::Pyftpdlib),
                         fixtures::FtpServerTestName);

}  // namespace
}  // namespace treetest
