#pragma once
// What a tree walk could not do: each folder it could not enter, make, list or return to gets a
// log line, and the walk, which goes on where it can, ends with LastSuccess false.
#include "runner/transfers/transfer_setup.h"

#include <string>

namespace runner {

struct FtpSession;

class TreeFailures {
public:
    explicit TreeFailures(FtpSession& session) : session_(session) {}

    // Logs the line and counts the failure.
    void fail(const std::string& line);
    // A file that failed, whose line its transfer wrote.
    void count() { tally_.fail(); }

    // Enters `folder`, a step of the walk from `startRemote`; a refusal is logged by the path as
    // the script wrote it (`depth` 0) or as seen from the start, and the answer is false.
    [[nodiscard]] bool enterRemote(const std::string& startRemote, const std::string& folder, int depth);
    // Goes back to the remote folder of before a step; false, logged, when the server refuses.
    [[nodiscard]] bool returnToRemote(const std::string& folder);

    void settle() const { tally_.finish(session_); }
    [[nodiscard]] bool failed() const { return tally_.failed(); }

private:
    FtpSession& session_;
    SetTally tally_;
};

}  // namespace runner
