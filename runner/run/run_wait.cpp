#include "runner/run/run_wait.h"

#include "platform/cancel_signals.h"
#include "runner/run/run_state.h"

namespace runner {

bool WaitInterrupted(const RunState& state, platform::EventPump& pump) {
    return state.CancelRequested || platform::CancelSignalled() || pump.terminated();
}

}  // namespace runner
