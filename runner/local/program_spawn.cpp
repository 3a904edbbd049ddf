/*
 * Starts a program with posix_spawnp and collects its exit code. SpawnProgram fills `pid` on
 * success, and WaitForExitCode takes that pid once, since a successful wait reaps the process.
 */
#include "runner/local/program_spawn.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace runner {

namespace {

// Frees the actions on every return path; a copy would destroy the same object twice, so copying
// is deleted.
class FileActions {
public:
    FileActions() { posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

}  // namespace

std::error_code SpawnProgram(const std::vector<std::string>& arguments, const std::string& workingFolder,
                             pid_t& pid) {
    if (arguments.empty() || arguments.front().empty()) return std::make_error_code(std::errc::invalid_argument);
    FileActions actions;
    int error = posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
    if (!error && !workingFolder.empty())
        error = posix_spawn_file_actions_addchdir_np(actions.get(), workingFolder.c_str());
    if (error) return {error, std::generic_category()};

    std::vector<char*> argv;
    // The pointers borrow the strings of `arguments`, which must outlive the spawn call; the list
    // has to end in a null.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    error = posix_spawnp(&pid, argv.front(), actions.get(), nullptr, argv.data(), environ);
    return {error, std::generic_category()};
}

int WaitForExitCode(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return 255;
    // A program ended by SIGKILL (9) gives 137; 255 also stands for a failed wait.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

}  // namespace runner
