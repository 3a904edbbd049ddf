/*
 * Runs a program with posix_spawn, feeds it input through one pipe and collects its standard
 * output and error together through another. RunProgram prepares the arguments and environment,
 * spawns, writes the input and hands over to WaitForProgram, which loops over waiting, reading and
 * the checks for cancelling and the limit. FindOnPath stands apart and looks a program name up in
 * PATH.
 */
#include "platform/program_output.h"

#include "platform/cancel_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

extern char** environ;

namespace platform {

namespace {

// Owns both descriptors, with -1 marking an end that is closed or was never opened, so closing
// twice is harmless. Copying is barred because two owners would close the same descriptor.
// O_CLOEXEC keeps the original ends out of the program, which otherwise would hold the write end
// of its own input and never see it finish.
class Pipe {
public:
    Pipe() {
        if (pipe2(fds_, O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
    }
    ~Pipe() {
        closeEnd(0);
        closeEnd(1);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    bool ok() const { return fds_[0] >= 0; }
    int end(int which) const { return fds_[which]; }
    void closeEnd(int which) {
        if (fds_[which] >= 0) close(fds_[which]);
        fds_[which] = -1;
    }

private:
    int fds_[2];
};

std::string EnvironmentName(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// A change replaces the inherited entry of the same name: "LC_ALL=C" drops an inherited
// "LC_ALL=de_DE.UTF-8" and is appended after the rest.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const auto& change : changes) replaced = replaced || EnvironmentName(change) == EnvironmentName(text);
        if (!replaced) result.push_back(text);
    }
    result.insert(result.end(), changes.begin(), changes.end());
    return result;
}

// The pointers borrow from `texts`, which must stay alive and unchanged until the spawn; the
// closing null ends the array.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Writes the whole input; a program that exits without reading it is no error.
void FeedInput(int fd, const std::string& input) {
    std::size_t done = 0;
    while (done < input.size()) {
        ssize_t n = write(fd, input.data() + done, input.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Appends what is ready on the pipe; false once no writer is left.
bool ReadReady(int fd, std::string& output) {
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
    return n > 0 || (n < 0 && (errno == EINTR || errno == EAGAIN));
}

// Collects the output until the program has been waited for, and ends it when it is cancelled
// or ran past its limit. The program's exit ends the collecting, not the pipe's end: a helper it
// left behind may hold the pipe open, and a program may close its output and go on.
int WaitForProgram(const ProgramRequest& request, int fd, pid_t pid, ProgramOutput& result) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    std::optional<Clock::time_point> killAt;  // set once the program is being ended
    bool piped = true;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            // Takes what is already in the pipe without waiting for more.
            for (pollfd watch{fd, POLLIN, 0}; piped && poll(&watch, 1, 0) > 0;) piped = ReadReady(fd, result.output);
            return status;
        }
        const bool watchSignal = request.cancelled && !killAt;
        // poll skips negative descriptors. The signal descriptor only wakes the loop and is not
        // read here, so it is dropped once ending has begun; left readable, it would make every
        // poll return at once.
        pollfd watch[2] = {{piped ? fd : -1, POLLIN, 0}, {watchSignal ? CancelSignalFd() : -1, POLLIN, 0}};
        // With the pipe closed, the program's exit no longer wakes poll, hence the shorter wait.
        if (poll(watch, 2, piped ? 100 : 10) > 0 && watch[0].revents != 0) piped = ReadReady(fd, result.output);
        if (request.idle) request.idle();
        if (!killAt) {
            result.cancelled = request.cancelled && request.cancelled();
            // Cancelling wins over the limit, and a limit of zero means none.
            result.timedOut = !result.cancelled && request.limit.count() > 0 && Clock::now() - started >= request.limit;
            if (result.cancelled || result.timedOut) {
                kill(pid, SIGTERM);
                // With a limit of 60 s and a grace of 2 s, SIGTERM goes out at about 60 s and
                // SIGKILL at about 62 s.
                killAt = Clock::now() + request.grace;
            }
        } else if (Clock::now() >= *killAt) {
            kill(pid, SIGKILL);
            // Keeps SIGKILL from being sent again while the loop waits for the exit.
            killAt = Clock::time_point::max();
        }
    }
}

}  // namespace

ProgramOutput RunProgram(const ProgramRequest& request) {
    ProgramOutput result;
    Pipe input, output;
    if (!input.ok() || !output.ok()) return result;

    std::vector<std::string> argv{request.program};
    argv.insert(argv.end(), request.arguments.begin(), request.arguments.end());
    std::vector<std::string> envp = ChildEnvironment(request.environment);
    auto argvPointers = Pointers(argv);
    auto envPointers = Pointers(envp);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input.end(0), 0);
    posix_spawn_file_actions_adddup2(&actions, output.end(1), 1);
    posix_spawn_file_actions_adddup2(&actions, output.end(1), 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, request.program.c_str(), &actions, nullptr, argvPointers.data(),
                                    envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    result.started = true;

    input.closeEnd(0);
    // While this process held a write end itself, reading would never reach the end of the output.
    output.closeEnd(1);
    // A closed reader must not end this process.
    struct sigaction ignore {}, previous {};
    // Set after the spawn, because a program inherits ignored signals. A write to a closed reader
    // now fails, which ends FeedInput.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    FeedInput(input.end(1), request.input);
    sigaction(SIGPIPE, &previous, nullptr);
    // Tells a program that reads to the end that its input is complete.
    input.closeEnd(1);

    const int status = WaitForProgram(request, output.end(0), pid, result);
    // A program ended by a signal leaves exitCode at its initial value.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path || name.empty() || name.find('/') != std::string::npos) return {};
    std::string folders = path;
    std::size_t start = 0;
    // For "/bin:/usr/bin" (13 characters) `start` goes 0, 5, 14, and 14 ends the loop.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty()) {
            const std::string candidate = folder + "/" + name;
            struct stat info {};
            // Directories often carry the execute bit too, so access alone would accept them.
            if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

}  // namespace platform
