#include "platform/detached_program.h"

#include "platform/program_output.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

// Two forks: the middle process ends at once and is reaped here, so the program is nobody's
// child to wait for. Between fork and exec only async-signal-safe calls run; a failed exec
// writes its errno into a pipe that a successful one closes.
bool StartDetachedProgram(const std::string& program, const std::vector<std::string>& arguments) {
    const std::string path = program.find('/') == std::string::npos ? FindOnPath(program) : program;
    if (path.empty()) return false;
    std::vector<std::string> texts{program};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t middle = fork();
    if (middle == 0) {
        close(report[0]);
        setsid();
        const pid_t started = fork();
        if (started == 0) execv(path.c_str(), argv.data());
        if (started <= 0) {
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
        }
        _exit(0);
    }
    close(report[1]);
    if (middle < 0) {
        close(report[0]);
        return false;
    }
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    return n == 0;
}

}  // namespace platform
