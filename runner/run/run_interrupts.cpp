// What stops a transfer or the run from outside: the Cancel button (or SIGINT and SIGTERM
// when there is no window) and the transfer watchdog.
#include "platform/cancel_signals.h"
#include "runner/run/script_runner.h"

namespace runner {

void ScriptRunner::Cancel() {
    State.CancelRequested = true;
    try {
        if (Session.FTP && Session.FTP->IsConnected()) {
            Session.FTP->AbortData();
        } else {
            Halta.setEnabled(true);
        }
    } catch (...) {
    }
    PauseSeconds(1);
}

void ScriptRunner::PollCancelSignal() {
    if (!platform::CancelSignalled()) return;
    cancelSignalPoll_.setEnabled(false);
    Cancel();
}

void ScriptRunner::PauseSeconds(int seconds) {
    if (seconds <= 0) return;
    const auto until = pump_.time().now() + platform::Millis(1000LL * seconds);
    while (!State.CancelRequested && !pump_.terminated()) {
        auto left = std::chrono::duration_cast<platform::Millis>(until - pump_.time().now());
        if (left.count() <= 0) break;
        pump_.waitPass(std::min(left, platform::Millis(1000)));
    }
}

}  // namespace runner
