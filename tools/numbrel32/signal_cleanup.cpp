#include "signal_cleanup.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace numbrel32 {

namespace {

constexpr int kSignals[] = {SIGHUP, SIGINT, SIGTERM};

// Written only while the signals are held; read only by the handler.
char temporaryPath[PATH_MAX] = {};

sigset_t CleanupSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int number : kSignals) sigaddset(&set, number);
    return set;
}

// unlink, sigaction and raise are async-signal-safe. The raised signal stays pending until the
// handler returns, and then ends the process with its default action.
extern "C" void OnSignal(int number) {
    if (temporaryPath[0] != '\0') unlink(temporaryPath);
    struct sigaction standard{};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(number, &standard, nullptr);
    raise(number);
}

}  // namespace

void RemoveTemporaryOnSignals() {
    struct sigaction action{};
    action.sa_handler = OnSignal;
    action.sa_mask = CleanupSignals();
    for (int number : kSignals) {
        struct sigaction previous{};
        if (sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaction(number, &action, nullptr);
    }
}

HeldSignals::HeldSignals() {
    const sigset_t set = CleanupSignals();
    sigprocmask(SIG_BLOCK, &set, &previous_);
}

HeldSignals::~HeldSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

// A path that the system took fits: it refuses every path of PATH_MAX bytes or more.
void SetTemporaryPath(const std::string& path) {
    const std::size_t size = std::min(path.size(), sizeof temporaryPath - 1);
    std::memcpy(temporaryPath, path.data(), size);
    temporaryPath[size] = '\0';
}

}  // namespace numbrel32
