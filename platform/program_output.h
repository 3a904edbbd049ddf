#pragma once
// Runs a helper program from an argument list (never through a shell), feeds it a text on
// standard input and collects what it writes to standard output and standard error.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct ProgramRequest {
    std::string program;                 // a full path
    std::vector<std::string> arguments;  // without the program name
    std::vector<std::string> environment;  // "NAME=value" entries set or replaced for the child
    std::string input;                   // standard input; closed after it
    std::function<void()> idle;          // runs about every 100 ms while the program runs
    std::function<bool()> cancelled;     // true ends the program; a cancel signal asks it at once
    std::chrono::milliseconds limit{0};  // above 0: the program is ended once it ran this long
    std::chrono::milliseconds grace{1000};  // how long an ended program may take before SIGKILL
};

struct ProgramOutput {
    bool started = false;
    int exitCode = -1;  // -1 when it did not start or ended by a signal
    std::string output;  // standard output and standard error, interleaved
    bool cancelled = false;  // ended because `cancelled` said so
    bool timedOut = false;   // ended because it ran past `limit`
};

// The program's result; `started` false when it could not be started at all. A program that is
// ended gets SIGTERM, then SIGKILL after its grace, and is always waited for.
[[nodiscard]] ProgramOutput RunProgram(const ProgramRequest& request);

// The first executable of that name in the PATH folders, or empty.
std::string FindOnPath(const std::string& name);

}  // namespace platform
