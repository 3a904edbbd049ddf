#pragma once
// How the editor starts the runner on a script and where it finds the run's log. The runner is
// started with an argument list (its path, then the script's path), never through a shell.
#include <string>
#include <vector>

namespace editor {

struct RunnerCommand {
    std::string program;                 // the runner beside the editor
    std::vector<std::string> arguments;  // the script's path, one argument whatever it holds
};

[[nodiscard]] RunnerCommand RunnerCommandFor(const std::string& programFolder, const std::string& scriptPath);

// The log the runner writes beside a script: its extension replaced by ".History.txt".
[[nodiscard]] std::string HistoryLogPath(const std::string& scriptPath);

}  // namespace editor
