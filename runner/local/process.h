#pragma once
// TProcess starts a program on a worker thread. Execute returns once the start has succeeded or
// failed, never waiting for the program's end; a program that cannot be started raises. The
// worker takes its own copy of the settings, so the next command may change them while it
// still runs. With Wait it waits for the program's end and reports the exit code through
// OnFinished, which runs on the worker thread: it must only touch thread-safe state.
#include <functional>
#include <string>

namespace runner {

class TProcess {
public:
    using TProcessEvent = std::function<void(int exitCode)>;

    std::string Command;    // taken apart by the Windows command-line rules
    std::string Directory;  // empty: the runner's current folder
    bool Wait = false;
    TProcessEvent OnFinished;

    // Raises std::system_error when no worker thread can be made or the program cannot be
    // started (missing, not executable, a bad interpreter line).
    void Execute();
};

}  // namespace runner
