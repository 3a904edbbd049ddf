#include "runner/run/run_wait.h"

#include "platform/cancel_signals.h"
#include "runner/run/script_runner.h"

namespace runner {

bool WaitInterrupted(ScriptRunner& runner) {
    return runner.State.CancelRequested || platform::CancelSignalled() || runner.pump().terminated();
}

}  // namespace runner
