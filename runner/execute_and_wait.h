#pragma once
// Starts a program and blocks until it ends, without processing any events. The program reads
// `standardInput` from a pipe (so a secret never shows on its command line) and what it writes
// to standard error comes back to the caller.
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace runner {

struct ProgramResult {
    std::error_code startError;  // set when the program did not start
    int exitCode = 255;
    std::string errorOutput;     // at most the first 4 KiB
};

// The input must fit the pipe's buffer (64 KiB), as it is written before the program starts.
[[nodiscard]] ProgramResult ExecuteAndWait(const std::vector<std::string>& arguments,
                                           const std::string& workingFolder, std::string_view standardInput);

}  // namespace runner
