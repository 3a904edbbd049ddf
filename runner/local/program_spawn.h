#pragma once
// Starting a local program without a shell: an argument list, the runner's environment, and
// no open file of the runner but standard input, output and error.
#include <sys/types.h>

#include <string>
#include <system_error>
#include <vector>

namespace runner {

// Starts arguments[0], looked up on PATH when it holds no "/", in `workingFolder` (empty: the
// runner's current folder). An empty list or a program that cannot be run is an error.
[[nodiscard]] std::error_code SpawnProgram(const std::vector<std::string>& arguments,
                                           const std::string& workingFolder, pid_t& pid);

// Waits for the program's end: its exit code, or 128 + the signal that ended it.
int WaitForExitCode(pid_t pid);

}  // namespace runner
