// Whole runs of `halcrest /hide` cancelled by SIGINT or SIGTERM inside a wait that blocks on
// something local: SLEEP, named pipes that stay silent, have no writer or no reader, or are
// full, and a program that runs on. The wait ends at once, the run stops before its next
// line, writes its end line and exits with 128 + the signal.
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace {

using Lines = std::vector<std::string>;

// The test's own end of a pipe, held open for the whole run.
class PipeEnd {
public:
    PipeEnd(const std::filesystem::path& path, int flags) : fd_(open(path.c_str(), flags | O_CLOEXEC)) {}
    ~PipeEnd() {
        if (fd_ >= 0) close(fd_);
    }
    PipeEnd(const PipeEnd&) = delete;
    PipeEnd& operator=(const PipeEnd&) = delete;
    // Bytes written into the pipe that nobody has read yet.
    int unread() const {
        int bytes = 0;
        return ioctl(fd_, FIONREAD, &bytes) == 0 ? bytes : -1;
    }

private:
    int fd_;
};

struct WaitRow {
    const char* wait;
    std::string script;  // PROXYUSER=next line follows
    // The log's last lines before the end lines; the runner waits after the first of them.
    Lines last;
    int signal;
    // Makes the pipe the row waits on and holds what end of it the test keeps; may be empty.
    std::function<std::shared_ptr<PipeEnd>(const std::filesystem::path& folder)> setUp;
    // True once the runner is inside the wait (besides the waiting line); may be empty.
    std::function<bool(const PipeEnd*)> inside;
};

std::shared_ptr<PipeEnd> Pipe(const std::filesystem::path& folder, int testEnd) {
    mkfifo((folder / "p.pipe").c_str(), 0600);
    return testEnd < 0 ? nullptr : std::make_shared<PipeEnd>(folder / "p.pipe", testEnd);
}

std::vector<WaitRow> WaitRows() {
    const std::string fillLine = "OUTPUTWRITE 1 " + std::string(1000, 'x');
    return {
        {"SLEEP, which processes no messages", "SLEEP 20000\r\n", {" SLEEP 20000"}, SIGTERM, {}, {}},
        {"INPUTREAD of a pipe whose writer stays silent", "INPUTOPEN 1 p.pipe\r\nINPUTREAD 1 LINE\r\n",
         {" INPUTREAD 1 LINE"}, SIGTERM, [](const auto& folder) { return Pipe(folder, O_RDWR); }, {}},
        {"INPUTREAD of a pipe that no writer opened", "INPUTOPEN 1 p.pipe\r\nINPUTREAD 1 LINE\r\n", {" INPUTREAD 1 LINE"},
         SIGINT, [](const auto& folder) { return Pipe(folder, -1); }, {}},
        {"OUTPUTOPEN of a pipe that no reader opened", "OUTPUTOPEN 1 p.pipe\r\n", {" OUTPUTOPEN 1 p.pipe"}, SIGTERM,
         [](const auto& folder) { return Pipe(folder, -1); }, {}},
        {"SAVETOFILE to a pipe that no reader opened", "SAVETOFILE p.pipe text\r\n", {" SAVETOFILE p.pipe text"}, SIGINT,
         [](const auto& folder) { return Pipe(folder, -1); }, {}},
        {"OUTPUTWRITE to a pipe that its reader does not empty", "OUTPUTOPEN 1 p.pipe\r\n:fill\r\n" + fillLine + "\r\nGOTO fill\r\n",
         {" " + fillLine}, SIGTERM, [](const auto& folder) { return Pipe(folder, O_RDONLY | O_NONBLOCK); },
         [](const PipeEnd* reader) { return reader->unread() > 60000; }},
        {"LOCAL-EXECANDWAIT of a program that runs on", "LOCAL-EXECANDWAIT \"/bin/sleep 20\"\r\n",
         {" LOCAL-EXECANDWAIT \"/bin/sleep 20\"", "   ---> Local Executed: /bin/sleep 20"}, SIGTERM, {}, {}},
    };
}

TEST(LocalWaitsSignal, EveryWaitEndsAtOnceAndTheRunWritesItsEndLine) {
    const std::vector<WaitRow> rows = WaitRows();
    // The rows are whole runs of their own, each in its own folder; they run side by side.
    std::vector<std::unique_ptr<fixtures::TempFolder>> folders;
    std::vector<std::shared_ptr<PipeEnd>> pipes;
    std::vector<std::future<fixtures::HalcrestResult>> runs;
    for (const WaitRow& row : rows) {
        auto& work = *folders.emplace_back(std::make_unique<fixtures::TempFolder>("halcrest-local-waits"));
        work.write("job.ftp", row.script + "PROXYUSER=next line\r\n");
        std::shared_ptr<PipeEnd> pipe = row.setUp ? row.setUp(work.path()) : nullptr;
        pipes.push_back(pipe);
        runs.push_back(std::async(std::launch::async, [&work, &row, pipe] {
            const auto logPath = work.path() / "job.History.txt";
            // A short settling time once the runner got there, so that it is inside the wait.
            std::optional<std::chrono::steady_clock::time_point> seen;
            auto ready = [&] {
                if (!seen) {
                    if (!fixtures::LogHolds(logPath, row.last.front())) return false;
                    if (row.inside && !row.inside(pipe.get())) return false;
                    seen = std::chrono::steady_clock::now();
                }
                return std::chrono::steady_clock::now() - *seen > std::chrono::milliseconds(300);
            };
            // Well under every wait's own length: the run must end because of the signal.
            return fixtures::RunHalcrestSignalled({"job.ftp", "/hide"}, work.path(), logPath, ready, row.signal, 15);
        }));
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const WaitRow& row = rows[i];
        const fixtures::HalcrestResult result = runs[i].get();
        EXPECT_EQ(result.exitCode, 128 + row.signal) << row.wait << ": " << result.standardError;
        const Lines log = fixtures::MaskDates(result.log);
        Lines ending = row.last;
        ending.insert(ending.end(), {"", "**** <now>: End script job.ftp ****", ""});
        ASSERT_GE(log.size(), ending.size()) << row.wait;
        EXPECT_EQ(Lines(log.end() - static_cast<std::ptrdiff_t>(ending.size()), log.end()), ending)
            << row.wait << "\n" << ::testing::PrintToString(log);
    }
}

}  // namespace
