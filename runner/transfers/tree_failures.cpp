/*
 * Turns a refused change of remote folder into a log line, a count in the tally and a false
 * result, so that the caller chooses whether the walk goes on.
 */
#include "runner/transfers/tree_failures.h"

#include "runner/run/ftp_session.h"
#include "runner/run/log_text.h"
#include "runner/transfers/tree_loops.h"

namespace runner {

void TreeFailures::fail(const std::string& line) {
    session_.Log.WriteLog("   ---> " + LogText(line));
    tally_.fail();
}

bool TreeFailures::enterRemote(const std::string& startRemote, const std::string& folder, int depth) {
    try {
        session_.FTP->ChangeRemoteDir(folder);
        return true;
    } catch (const std::exception&) {
        // At depth 0 the folder is shown as given; deeper, "sub" entered from "/pub" is shown as
        // "/pub/sub".
        fail("Cannot enter remote folder \"" + (depth == 0 ? folder : ResolveRemotePath(startRemote, folder)) + "\"");
        return false;
    }
}

bool TreeFailures::returnToRemote(const std::string& folder) {
    try {
        session_.FTP->ChangeRemoteDir(folder);
        return true;
    } catch (const std::exception&) {
        fail("Cannot return to remote folder \"" + folder + "\"");
        return false;
    }
}

}  // namespace runner
