// Registry commands whose store keeps them waiting: a root's lock that another program holds
// fails the read and the write after a bounded wait, each with a line saying so, and the run
// goes on; SIGTERM ends that wait at once with the end line; a named pipe in place of a root's
// file is refused at once.
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// HeldRegistry takes a root's lock in the test process, and the program, a process of its own,
// then meets that lock when a registry command runs. RunBody wraps the commands in a script and
// returns just the log lines they caused. The cancel test writes its script itself, because it has
// to send a signal while the command waits. The pipe test uses a plain folder without a held lock.
const std::string kRead = "REGCURRENTUSERREAD Software\\Acme Name";
const std::string kWrite = "REGCURRENTUSERWRITE Software\\Acme Name value";

// A work folder whose registry folder exists, with the root's lock held by this test.
class HeldRegistry {
public:
    HeldRegistry() {
        // open creates the lock file but not the folders above it, so they have to exist first.
        fs::create_directories(folder());
        // An flock lock belongs to the open file description, which a child process would share
        // through an inherited descriptor. O_CLOEXEC closes it in the programs the test starts, so
        // the lock stays this test's alone.
        lock_ = open((folder() / "HKEY_CURRENT_USER.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_EQ(flock(lock_, LOCK_EX), 0);
    }
    // Closing the only descriptor releases the lock. The destructor's body runs before the members
    // go, so this happens before the work folder is destroyed.
    ~HeldRegistry() { close(lock_); }
    // A copy would close the same descriptor a second time.
    HeldRegistry(const HeldRegistry&) = delete;
    HeldRegistry& operator=(const HeldRegistry&) = delete;

    fs::path folder() const { return work.path() / "registry"; }
    std::vector<std::string> environment() const { return {"HALCREST_REGISTRY_DIR=" + folder().string()}; }
    std::string lockPath() const { return (folder() / "HKEY_CURRENT_USER.lock").string(); }

    fixtures::TempFolder work{"halcrest-registry-wait"};

private:
    int lock_ = -1;
};

Lines RunBody(const fixtures::TempFolder& work, const std::string& body, const std::vector<std::string>& environment) {
    work.write("job.ftp", "NODIALOGS\r\n" + body + "PROXYUSER=goes on\r\n");
    const auto result = fixtures::RunHalcrest({"job.ftp", "/hide"}, work.path(), work.path() / "job.History.txt", 60,
                                              environment);
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    // The start line, an empty line, NODIALOGS and its answer are the 4 lines cut in front, and 3
    // more go at the end. A log of 7 lines or fewer is returned whole, so that a failed comparison
    // shows what the run did write.
    Lines log = fixtures::MaskDates(result.log);
    // From the first command after NODIALOGS to before the end lines.
    return log.size() > 7 ? Lines(log.begin() + 4, log.end() - 3) : log;
}

TEST(RegistryWaitRun, AHeldLockFailsTheCommandAfterItsWaitAndTheRunGoesOn) {
    // Two separate stores let both waits of 5 s pass side by side, and neither run sees the
    // other's lock or job.ftp. They are declared before the futures, whose destructors wait for
    // their threads, so the stores outlive both runs.
    HeldRegistry readStore, writeStore;
    auto read = std::async(std::launch::async, [&] {
        return RunBody(readStore.work, kRead + "\r\nPROXYUSER=read '%%RegResult%%'\r\n", readStore.environment());
    });
    auto write = std::async(std::launch::async, [&] { return RunBody(writeStore.work, kWrite + "\r\n", writeStore.environment()); });
    const std::string held = " was not given within 5 s: another program holds it";
    EXPECT_EQ(read.get(), (Lines{" " + kRead, "   ---> Error: The registry lock " + readStore.lockPath() + held,
                                 " PROXYUSER=read ''", " PROXYUSER=goes on"}));
    EXPECT_EQ(write.get(), (Lines{" " + kWrite,
                                  "   ---> Error: Failed to set data for 'Name': The registry lock " +
                                      writeStore.lockPath() + held,
                                  " PROXYUSER=goes on"}));
    EXPECT_FALSE(fs::exists(writeStore.folder() / "HKEY_CURRENT_USER.txt")) << "nothing was written";
}

TEST(RegistryWaitRun, SigtermEndsTheWaitForALockAtOnce) {
    HeldRegistry store;
    store.work.write("job.ftp", kWrite + "\r\nPROXYUSER=next line\r\n");
    const fs::path logPath = store.work.path() / "job.History.txt";
    // The command's echo in the log shows that it has begun, so the signal does not arrive during
    // start-up.
    const auto result = fixtures::RunHalcrestSignalled(
        {"job.ftp", "/hide"}, store.work.path(), logPath, [&] { return fixtures::LogHolds(logPath, " " + kWrite); },
        SIGTERM, 60, store.environment());
    EXPECT_EQ(result.exitCode, 128 + SIGTERM) << result.standardError;
    const Lines log = fixtures::MaskDates(result.log);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(Lines(log.end() - 3, log.end()), (Lines{"", "**** <now>: End script job.ftp ****", ""}));
    // The text tells the two ends of the wait apart: "Cancelled" comes from the signal, "was not
    // given within 5 s" from the time limit.
    const auto cancelled = std::find(log.begin(), log.end(),
                                     "Error: Failed to set data for 'Name': Waiting for the registry lock " +
                                         store.lockPath() + ": Cancelled");
    EXPECT_NE(cancelled, log.end()) << "the signal, not the bound, ended the wait\n" << ::testing::PrintToString(log);
    EXPECT_EQ(std::find(log.begin(), log.end(), " PROXYUSER=next line"), log.end());
}

TEST(RegistryWaitRun, ANamedPipeForARootsFileIsRefusedAtOnce) {
    fixtures::TempFolder work("halcrest-registry-wait");
    const fs::path folder = work.path() / "registry";
    fs::create_directories(folder);
    const fs::path file = folder / "HKEY_CURRENT_USER.txt";
    // Opening a pipe for reading normally blocks until a writer appears, and here none ever does,
    // so a program that simply opened the file would hang.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    const std::string refusal = "Cannot open the registry file " + file.string() + ": it is not a regular file";
    const Lines lines = RunBody(work, kRead + "\r\nPROXYUSER=read '%%RegResult%%'\r\n" + kWrite + "\r\n",
                                {"HALCREST_REGISTRY_DIR=" + folder.string()});
    EXPECT_EQ(lines, (Lines{" " + kRead, "   ---> Error: " + refusal, " PROXYUSER=read ''", " " + kWrite,
                            "   ---> Error: Failed to set data for 'Name': " + refusal, " PROXYUSER=goes on"}));
    // The refused write must not have replaced the pipe with a regular file.
    EXPECT_TRUE(fs::is_fifo(file));
}

}  // namespace
