#pragma once
// The runner's command line: the script path first, script parameters after it, and the
// switches "/hide" and "/min" anywhere (compared whole, in any case).
#include <string>
#include <vector>

namespace runner {

enum TRunnerSwitch { rswNone = 0, rswHide = 1, rswMin = 2 };

TRunnerSwitch ClassifySwitch(const std::string& parameter);

class TRunnerCommandLine {
public:
    TRunnerCommandLine() = default;
    // The parameters after the program name.
    explicit TRunnerCommandLine(std::vector<std::string> parameters);

    // Parameter 1, unchanged; empty when there is none.
    std::string scriptPath() const;
    // False when there is no parameter 1, or it is empty or a switch ("/hide" put first).
    bool namesScript() const;
    // 1-based, as the script language counts them; empty beyond the count.
    std::string parameter(int n) const;
    int parameterCount() const { return static_cast<int>(parameters_.size()); }
    // The parameters after the script path that are not switches.
    std::vector<std::string> scriptParameters() const;
    // Bit 1 for "/hide", bit 2 for "/min".
    int readSwitches() const;
    bool hidden() const { return readSwitches() & rswHide; }

private:
    std::vector<std::string> parameters_;
};

}  // namespace runner
