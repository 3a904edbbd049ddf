#pragma once
// What the FTP client's status texts and failures add to the run log: the pure part of the
// runner's FTP event handlers.
#include "ftpclient/ftp/nmftp.h"

#include <string>
#include <string_view>
#include <vector>

namespace runner {

// The client's last reply code tells that the server ended the connection: 421, the code of
// a server closing its control connection and of the client's own "421 Disconnected".
[[nodiscard]] bool ServerEndedConnection(int replyCode);

// The operation named in "   ---> Failed to " + text + "."; empty for ctPwd and unnamed codes.
[[nodiscard]] std::string FailureOperationText(ftpclient::TCmdType type);

struct StatusReport {
    std::vector<std::string> lines;
    bool clearsLastSuccess = false;
};

// The lines of one status text, while the runner is (quietDisconnect) or is not closing the
// connection itself, with the client's last reply code.
[[nodiscard]] StatusReport ReportStatus(std::string_view status, bool quietDisconnect, int replyCode);

// The lines of a failure reply of the given operation.
[[nodiscard]] std::vector<std::string> ReportFailure(ftpclient::TCmdType type, bool quietDisconnect, int replyCode);

}  // namespace runner
