#include "runner/local/local_programs.h"

namespace runner {

// Process1Finished: only the flag; the exit code is not the script's business.
LocalPrograms::LocalPrograms() {
    Process1.OnFinished = [finished = finished_](int) { finished->store(true); };
}

}  // namespace runner
