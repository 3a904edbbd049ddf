#pragma once
// Runs a built program of the program folder without a display, as cron would, and waits for
// its end (at most a minute, as a guard against a hung run). SIGTERM goes to it once
// `terminateWhen` says so, or at the guard; a run then writes its end line and closes on its own.
#include "platform/program_output.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace editortest {

inline platform::ProgramOutput RunWithoutDisplay(const std::string& program, const std::vector<std::string>& arguments,
                                                 std::function<bool()> terminateWhen = {}) {
    platform::ProgramRequest request;
    request.program = program;
    request.arguments = arguments;
    request.environment = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "LC_ALL=C"};
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    request.cancelled = [guard, terminateWhen] {
        return (terminateWhen && terminateWhen()) || std::chrono::steady_clock::now() > guard;
    };
    request.grace = std::chrono::seconds(30);
    return platform::RunProgram(request);
}

inline const std::string kProgramFolder = HALCREST_PROGRAM_DIR;

}  // namespace editortest
