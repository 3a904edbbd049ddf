/*
 * Keeps a long store cancellable: after each kStoreSlice entries it runs one event pass, and an
 * interruption sets CancelRequested.
 */
#include "runner/listing_store.h"

#include "runner/run_wait.h"
#include "runner/script_runner.h"

namespace runner {

bool StoreInterrupted(ScriptRunner& runner, std::size_t stored) {
    if (stored == 0 || stored % kStoreSlice != 0) return false;
    runner.pump().processPass();
    if (!WaitInterrupted(runner)) return false;
    runner.CancelRequested = true;
    return true;
}

}  // namespace runner
