#include "runner/local/process.h"

#include "platform/text.h"
#include "platform/windows_command_line.h"
#include "runner/local/program_spawn.h"
#include "runner/script/file_names.h"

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

void Report(const ProcessSettings& settings, int exitCode) {
    if (settings.onFinished) settings.onFinished(exitCode);
}

// Without Wait the program is still waited for, unreported, so it leaves no zombie behind.
void RunWorker(const ProcessSettings& settings) {
    std::vector<std::string> arguments = platform::SplitCommandLine(settings.command);
    if (!arguments.empty()) arguments.front() = ToSystemPath(arguments.front());
    pid_t pid = 0;
    if (SpawnProgram(arguments, WorkingFolder(settings.directory), pid)) return Report(settings, 255);
    const int exitCode = WaitForExitCode(pid);
    if (settings.wait) Report(settings, exitCode);
}

}  // namespace

void TProcess::Execute() {
    std::thread(RunWorker, ProcessSettings{Command, Directory, Wait, OnFinished}).detach();
}

}  // namespace runner
