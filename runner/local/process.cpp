#include "runner/local/process.h"

#include "platform/text.h"
#include "platform/windows_command_line.h"
#include "runner/local/program_spawn.h"
#include "runner/script/file_names.h"

#include <future>
#include <system_error>
#include <thread>

namespace runner {

namespace {

struct ProcessSettings {
    std::string command;
    std::string directory;
    bool wait;
    TProcess::TProcessEvent onFinished;
};

std::string WorkingFolder(const std::string& directory) {
    std::string folder = platform::Trim(directory);
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    return ToSystemPath(folder);
}

// The start's result goes back to Execute at once; posix_spawn returns only after the exec
// succeeded or failed. Without Wait the program is still waited for, unreported, so it leaves
// no zombie behind.
void RunWorker(const ProcessSettings& settings, std::promise<std::error_code> started) {
    std::vector<std::string> arguments = platform::SplitCommandLine(settings.command);
    if (!arguments.empty()) arguments.front() = ToSystemPath(arguments.front());
    pid_t pid = 0;
    const std::error_code error = SpawnProgram(arguments, WorkingFolder(settings.directory), pid);
    started.set_value(error);
    if (error) return;
    const int exitCode = WaitForExitCode(pid);
    if (settings.wait && settings.onFinished) settings.onFinished(exitCode);
}

}  // namespace

void TProcess::Execute() {
    std::promise<std::error_code> started;
    std::future<std::error_code> result = started.get_future();
    std::thread(RunWorker, ProcessSettings{Command, Directory, Wait, OnFinished}, std::move(started)).detach();
    if (const std::error_code error = result.get()) throw std::system_error(error, "Cannot start " + Command);
}

}  // namespace runner
