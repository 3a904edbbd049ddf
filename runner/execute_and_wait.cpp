/*
 * Runs a program between two pipes in a fixed order: the input pipe is filled and its write end
 * closed, the program is started, the parent gives up its copies of the program's ends, standard
 * error is read to its end, and then the exit code is collected. A failure up to the start returns
 * with startError set and exitCode still 255.
 */
#include "runner/execute_and_wait.h"

#include "runner/program_spawn.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace runner {

namespace {

constexpr std::size_t kErrorOutputLimit = 4096;

class Pipe {
public:
    Pipe() {
        if (pipe2(ends_, O_CLOEXEC) != 0) ends_[0] = ends_[1] = -1;
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool valid() const { return ends_[0] >= 0; }
    int read() const { return ends_[0]; }
    int write() const { return ends_[1]; }
    void CloseRead() { CloseEnd(ends_[0]); }
    void CloseWrite() { CloseEnd(ends_[1]); }

private:
    static void CloseEnd(int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    int ends_[2];
};

// Written whole before the start, so the program finds the end of its input at once.
std::error_code FillInput(Pipe& input, std::string_view text) {
    if (!input.valid()) return {errno, std::generic_category()};
    // Nothing reads the pipe yet, so a blocking write of a text larger than the buffer would wait
    // forever; this way it comes back short and the start is refused.
    fcntl(input.write(), F_SETFL, O_NONBLOCK);
    const ssize_t written = text.empty() ? 0 : ::write(input.write(), text.data(), text.size());
    input.CloseWrite();
    if (written < 0) return {errno, std::generic_category()};
    if (static_cast<std::size_t>(written) != text.size()) return std::make_error_code(std::errc::argument_list_too_long);
    return {};
}

std::string DrainErrorOutput(int fd) {
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return output;
        // Past the limit bytes are still read but dropped, so the program does not hang on a full
        // pipe: with 4000 bytes kept and 200 read, room is 96.
        const std::size_t room = kErrorOutputLimit - std::min(output.size(), kErrorOutputLimit);
        output.append(buffer, std::min(room, static_cast<std::size_t>(got)));
    }
}

}  // namespace

ProgramResult ExecuteAndWait(const std::vector<std::string>& arguments, const std::string& workingFolder,
                             std::string_view standardInput) {
    ProgramResult result;
    Pipe input;
    Pipe errors;
    result.startError = FillInput(input, standardInput);
    if (!result.startError && !errors.valid()) result.startError = {errno, std::generic_category()};
    if (result.startError) return result;

    pid_t pid = 0;
    result.startError = SpawnProgram(arguments, workingFolder, pid, {input.read(), errors.write()});
    input.CloseRead();
    // While this copy stays open, the drain below would not see the end of the output.
    errors.CloseWrite();
    if (result.startError) return result;
    result.errorOutput = DrainErrorOutput(errors.read());
    result.exitCode = WaitForExitCode(pid);
    return result;
}

}  // namespace runner
