#include "platform/cancel_signals.h"

#include <csignal>

namespace platform {

namespace {
volatile std::sig_atomic_t signalled = 0;
extern "C" void OnCancelSignal(int number) {
    if (signalled == 0) signalled = number;
}
}  // namespace

void InstallCancelSignals() {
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

}  // namespace platform
