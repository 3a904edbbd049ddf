// A large sparse file being encrypted, stopped half way by a signal: to the run's whole process
// group (what Ctrl-C, timeout and systemctl stop do), to the runner alone, or to the numbrel32
// tool alone, and the tool run on its own. Neither a temporary file nor an output stays, and a
// run logs the failed command.
#include "fixtures/halcrest_run.h"
#include "fixtures/program_start.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The braces make the shift happen in off_t: 4 << 30 is 4294967296, which a 32-bit int cannot
// hold. The size has to be large enough that the tool is still at work when the signal arrives,
// and a sparse file costs almost no disk for it.
constexpr off_t kSparseSize = off_t{4} << 30;
// One MiB out of 4 GiB: enough to show that the tool is in the middle of writing, and far from the
// end of its work.
constexpr std::uintmax_t kWrittenEnough = 1 << 20;
const std::string kTool = std::string(HALCREST_PROGRAM_DIR) + "/numbrel32";

// truncate lengthens the empty file without writing data; the hole reads back as zeros.
void MakeSparseFile(const fs::path& path) {
    fixtures::WriteFileBytes(path, "");
    ASSERT_EQ(truncate(path.c_str(), kSparseSize), 0);
}

// Started in `folder` without a display; in a process group of its own when asked.
pid_t Start(const std::vector<std::string>& argv, const fs::path& folder, bool ownGroup) {
    return fixtures::StartProgram(argv, fixtures::HeadlessEnvironment(),
                                  {.folder = folder, .errorFile = {}, .ownProcessGroup = ownGroup});
}

// True once the tool's temporary file in `folder` holds a good part of its output.
bool TemporaryGrowing(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::error_code error;
        if (entry.path().filename().string().rfind(".numbrel32-", 0) == 0 && fs::file_size(entry.path(), error) >= kWrittenEnough)
            return true;
    }
    return false;
}

// Polls every 10 ms for up to 60 seconds. The condition is tested before the deadline, so one that
// already holds returns true without a pause.
bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The exit status once the process has ended; -1 when it had to be killed.
int WaitForEnd(pid_t pid, pid_t group) {
    int status = 0;
    // With WNOHANG waitpid gives 0 while the process still runs and its pid once it has ended. The
    // value returned is the raw wait status, which callers must take apart with WIFEXITED or
    // WIFSIGNALED.
    if (WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; })) return status;
    // A negative `group` reaches a whole process group, a positive one a single process. The
    // blocking waitpid after it collects the killed process, so no zombie is left.
    kill(group, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// The numbrel32 that `parent` started.
pid_t ChildTool(pid_t parent) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.find("(numbrel32)") == std::string::npos) continue;
        // The line reads "pid (name) state ppid ...". Parsing starts behind the last closing
        // bracket, since a name may itself hold blanks or brackets: "812 (numbrel32) S 800" leaves
        // "S 800", so state is S and ppid is 800.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent) return static_cast<pid_t>(std::stoi(entry.path().filename().string()));
    }
    // Zero means not found. Callers must check for it before calling kill, because kill(0, ...)
    // would signal the test's own process group.
    return 0;
}

// Compared as a whole set, so one leftover file of whatever name fails the test.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Decides the pid given to kill: the negated runner pid for the group, or the plain pid of the
// runner or the tool.
enum class Receiver { ProcessGroup, Runner, Tool };

struct RunSignalCase {
    std::string rule;
    Receiver receiver;
    int signal;
    bool runGoesOn;  // only the tool was stopped: the script continues
};

// Each case waits until the tool is writing, sends one signal, then checks the folder, the log and
// the exit status. The script's IF block tells a run that went on after the failed command from
// one that ended there.
TEST(EncryptionSignals, AStoppedRunLeavesNoTemporaryFile) {
    const std::vector<RunSignalCase> cases{
        {"CtrlCStopsTheWholeProcessGroup", Receiver::ProcessGroup, SIGINT, false},
        {"SigtermToTheProcessGroupAsServiceManagersSendIt", Receiver::ProcessGroup, SIGTERM, false},
        {"SigtermToTheRunnerAloneIsPassedToTheTool", Receiver::Runner, SIGTERM, false},
        {"SigintToTheRunnerAloneIsPassedToTheTool", Receiver::Runner, SIGINT, false},
        {"SigtermToTheToolAloneFailsTheCommand", Receiver::Tool, SIGTERM, true},
    };
    for (const RunSignalCase& c : cases) {
        fixtures::TempFolder folder("halcrest-encryption-signal");
        const fs::path dir = fs::canonical(folder.path());
        MakeSparseFile(dir / "big.bin");
        folder.write("t.ftp", "ENCRYPTPASSWORD k\r\nENCRYPTFILE big.bin\r\nIF not success\r\nPROXYUSER=failed\r\nENDIF\r\n");
        const pid_t runner = Start({std::string(HALCREST_PROGRAM_DIR) + "/halcrest", (dir / "t.ftp").string(), "/hide"},
                                   dir, true);
        ASSERT_GT(runner, 0) << c.rule;
        // Waiting for the temporary file first means the tool already exists when /proc is
        // searched for it, so one search is enough.
        const bool growing = WaitFor([&] { return TemporaryGrowing(dir); });
        const pid_t tool = ChildTool(runner);
        if (growing && tool > 0) {
            if (c.receiver == Receiver::ProcessGroup) kill(-runner, c.signal);
            if (c.receiver == Receiver::Runner) kill(runner, c.signal);
            if (c.receiver == Receiver::Tool) kill(tool, c.signal);
        }
        // The end is awaited before the assertions on `growing` and `tool`, because a failed
        // assertion leaves the test at once and would leave the run behind. The negated pid makes
        // a forced kill take the tool along.
        const int status = WaitForEnd(runner, -runner);
        ASSERT_TRUE(growing && tool > 0) << c.rule << ": the tool never got going";
        ASSERT_NE(status, -1) << c.rule << ": the run did not end";

        EXPECT_EQ(Names(dir), (std::set<std::string>{"big.bin", "t.ftp", "t.History.txt"})) << c.rule;
        const auto log = fixtures::ReadLogLines(dir / "t.History.txt");
        auto holds = [&log](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
        EXPECT_TRUE(holds("   ---> Error: During ENCRYPTFILE: \"" + kTool + "\" was ended by a signal")) << c.rule;
        EXPECT_EQ(holds(" PROXYUSER=failed"), c.runGoesOn) << c.rule;
        // A stopped run exits with 128 plus the signal number, so SIGTERM (15) gives 143 and
        // SIGINT (2) gives 130. A runner that was itself killed by the signal yields -1 here,
        // which matches no case.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.runGoesOn ? 0 : 128 + c.signal) << c.rule;
    }
}

TEST(EncryptionSignals, TheToolStoppedOnItsOwnLeavesNoTemporaryFile) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        fixtures::TempFolder folder("numbrel32-signal");
        const fs::path dir = fs::canonical(folder.path());
        MakeSparseFile(dir / "big.bin");
        // The key k is attached to /K, so the tool needs nothing from standard input.
        const pid_t tool = Start({kTool, "/E", "/I" + (dir / "big.bin").string(), "/O" + (dir / "big.rc4").string(), "/Kk"},
                                 dir, false);
        ASSERT_GT(tool, 0);
        const bool growing = WaitFor([&] { return TemporaryGrowing(dir); });
        if (growing) kill(tool, signal);
        // The tool was started without a group of its own, so its plain pid is passed as the
        // group; a negated one would name no group of this test.
        const int status = WaitForEnd(tool, tool);
        ASSERT_TRUE(growing) << strsignal(signal) << ": the tool never got going";
        // The parent must see a death by the very signal sent, not an ordinary exit with some
        // code.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal) << ": status " << status;
        EXPECT_EQ(Names(dir), std::set<std::string>{"big.bin"}) << strsignal(signal);
    }
}

}  // namespace
