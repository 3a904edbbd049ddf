#include "runner/transfers/listing_store.h"

#include "runner/run/run_wait.h"
#include "runner/run/script_runner.h"

namespace runner {

bool StoreInterrupted(ScriptRunner& runner, std::size_t stored) {
    if (stored == 0 || stored % kStoreSlice != 0) return false;
    runner.pump().processPass();
    if (!WaitInterrupted(runner)) return false;
    runner.State.CancelRequested = true;
    return true;
}

}  // namespace runner
