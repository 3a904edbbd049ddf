/*
 * Sorts the parameters by asking ClassifySwitch about each one when a question comes; nothing is
 * stored but the list. For "job /HIDE x /min" the script path is "job", the script parameters are
 * just "x", and readSwitches gives 1 | 2 = 3.
 */
#include "runner/run/program_arguments.h"

#include "platform/text.h"

namespace runner {

TRunnerSwitch ClassifySwitch(const std::string& parameter) {
    std::string lower = platform::LowerCase(parameter);
    if (lower == "/hide") return rswHide;
    if (lower == "/min") return rswMin;
    return rswNone;
}

TRunnerCommandLine::TRunnerCommandLine(std::vector<std::string> parameters)
    : parameters_(std::move(parameters)) {}

std::string TRunnerCommandLine::scriptPath() const { return parameter(1); }

bool TRunnerCommandLine::namesScript() const {
    const std::string path = scriptPath();
    return !path.empty() && ClassifySwitch(path) == rswNone;
}

std::string TRunnerCommandLine::parameter(int n) const {
    // Guards the index below: n = 0 or one past the count gives an empty text.
    if (n < 1 || n > parameterCount()) return {};
    return parameters_[n - 1];
}

std::vector<std::string> TRunnerCommandLine::scriptParameters() const {
    std::vector<std::string> result;
    for (int n = 2; n <= parameterCount(); ++n)
        if (ClassifySwitch(parameter(n)) == rswNone) result.push_back(parameter(n));
    return result;
}

int TRunnerCommandLine::readSwitches() const {
    int switches = 0;
    // Combined by OR, so a repeated switch counts once.
    for (const auto& p : parameters_) switches |= ClassifySwitch(p);
    return switches;
}

}  // namespace runner
