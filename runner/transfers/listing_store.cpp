/*
 * Lets a long store notice a cancel at slice boundaries.
 */
#include "runner/transfers/listing_store.h"

#include "runner/run/ftp_session.h"
#include "runner/run/run_wait.h"

namespace runner {

bool StoreInterrupted(FtpSession& session, std::size_t stored) {
    // Counts 4096 and 8192 go on to the check; 0 and 4097 return here.
    if (stored == 0 || stored % kStoreSlice != 0) return false;
    session.pump().processPass();
    if (!WaitInterrupted(session.State, session.pump())) return false;
    session.State.CancelRequested = true;
    return true;
}

}  // namespace runner
