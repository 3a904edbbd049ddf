/*
 * Decides for a set command whether a file may go to its target name, and logs the reason when it
 * may not. A claim tests the kept names first and then the taken ones, and a granted target joins
 * the taken names, so a later file with the same target is refused.
 */
#include "runner/transfers/set_targets.h"

#include "runner/run/run_log.h"
#include "runner/transfers/transfer_names.h"

namespace runner {

void LogSharedTarget(RunLog& log, std::string_view file, std::string_view target) {
    log.WriteLog("   ---> Skipped " + QuotedLogName(file) + ": " + QuotedLogName(target) +
                 " is the name of another file of this command");
}

void LogExistingTarget(RunLog& log, std::string_view file, std::string_view target) {
    log.WriteLog("   ---> Skipped " + QuotedLogName(file) + ": " + QuotedLogName(target) + " exists already");
}

bool SetTargets::Claim(RunLog& log, std::string_view file, const std::string& target) {
    if (kept_.contains(target)) {
        LogExistingTarget(log, file, target);
        return false;
    }
    // The insertion is test and claim in one step. A name still held by the file itself is refused
    // as well, so it has to be released first.
    if (taken_.insert(target).second) return true;
    LogSharedTarget(log, file, target);
    return false;
}

}  // namespace runner
