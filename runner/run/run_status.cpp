#include "runner/run/run_status.h"

namespace runner {

int ExitStatusOf(const RunOutcome& outcome) {
    if (outcome.cancelSignal != 0) return kExitSignalBase + outcome.cancelSignal;
    if (outcome.errorPath) return outcome.scriptNamed ? kExitErrorPath : kExitNoScript;
    // Halted by the 30-second guard, or closed before the run began: not a normal end.
    if (!outcome.reachedEndLine) return kExitErrorPath;
    return kExitNormalEnd;
}

}  // namespace runner
