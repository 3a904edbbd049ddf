/*
 * Sleeps in pump slices until a descriptor is ready, checking for cancellation after each slice.
 */
#include "runner/run/run_wait.h"

#include "platform/cancel_signals.h"
#include "runner/run/run_state.h"

#include <poll.h>

namespace runner {

bool WaitInterrupted(const RunState& state, platform::EventPump& pump) {
    return state.CancelRequested || platform::CancelSignalled() || pump.terminated();
}

bool WaitReady(const RunState& state, platform::EventPump& pump, int fd, short events) {
    bool ready = false;
    const auto watch = pump.watchSocket(fd, events, [&ready](short) { ready = true; });
    // The handler is empty because this watch only ends the slice early; the loop condition
    // detects the cancel.
    const auto signal = pump.watchSocket(platform::CancelSignalFd(), POLLIN, [](short) {});
    do pump.waitPass(kWaitSlice);
    while (!ready && fd >= 0 && !WaitInterrupted(state, pump));
    pump.unwatchSocket(signal);
    pump.unwatchSocket(watch);
    // A cancel wins even if the descriptor became ready too.
    return !WaitInterrupted(state, pump);
}

}  // namespace runner
