#include "platform/cancel_signals.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
volatile std::sig_atomic_t signalled = 0;
// Self-pipe: the handler writes one byte the first time, nobody reads it, so the read end
// stays readable for every later poll.
int wakeRead = -1;
int wakeWrite = -1;

extern "C" void OnCancelSignal(int number) {
    if (signalled != 0) return;
    signalled = number;
    if (wakeWrite >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t written = ::write(wakeWrite, &byte, 1);
    }
}
}  // namespace

void InstallCancelSignals() {
    if (wakeRead < 0) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
            wakeRead = ends[0];
            wakeWrite = ends[1];
        }
    }
    struct sigaction action{};
    action.sa_handler = OnCancelSignal;
    sigemptyset(&action.sa_mask);
    // Both signals are blocked while the handler runs, so the first one stays recorded.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A peer that closes a socket must never kill the process.
    std::signal(SIGPIPE, SIG_IGN);
}

bool CancelSignalled() { return signalled != 0; }

int CancelSignalNumber() { return signalled; }

int CancelSignalFd() { return wakeRead; }

}  // namespace platform
