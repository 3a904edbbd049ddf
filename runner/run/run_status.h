#pragma once
// How a run ended, told to its caller (cron, systemd, a shell) as the process's exit status.
namespace runner {

inline constexpr int kExitNormalEnd = 0;
inline constexpr int kExitErrorPath = 1;
inline constexpr int kExitNoScript = 2;
// Plus the signal's number, as shells report a program that a signal ended.
inline constexpr int kExitSignalBase = 128;

struct RunOutcome {
    bool reachedEndLine = false;  // the end line was written
    bool errorPath = false;       // an error escaped the interpreter
    bool scriptNamed = true;      // parameter 1 names a script (not empty, not a switch)
    int cancelSignal = 0;         // SIGINT or SIGTERM that arrived before the end line, or 0
};

int ExitStatusOf(const RunOutcome& outcome);

}  // namespace runner
