#pragma once
// The tool's one temporary file goes away when SIGHUP, SIGINT or SIGTERM ends the tool: the
// handler unlinks a path stored beforehand and ends the process by the same signal. The path
// changes only while those signals are held back, so the handler never sees half of it and
// never removes a file that has just become the output.
#include <signal.h>

#include <string>

namespace numbrel32 {

// Installs the handler for each of the signals that is not ignored (a background job keeps
// ignoring them).
void RemoveTemporaryOnSignals();

// Holds the signals back for its lifetime; one that arrives meanwhile acts afterwards.
class HeldSignals {
public:
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t previous_;
};

// The path that a signal removes; empty: none. Call while the signals are held.
void SetTemporaryPath(const std::string& path);

}  // namespace numbrel32
