/*
 * Applies the session's transfer settings to its client and log: type, mode line, watch timeout
 * and forced letter case. The watch is stopped from a destructor, so it also ends when an
 * exception leaves the guarded scope.
 */
#include "runner/transfers/transfer_setup.h"

#include "runner/run/ftp_session.h"
#include "runner/script/file_names.h"
#include "runner/transfers/transfer_mode.h"
#include "runner/transfers/transfer_names.h"

namespace runner {

void SendTransferType(FtpSession& session) { session.FTP->SetTransferType(session.TransferMode); }

void LogTransferMode(FtpSession& session) { session.Log.WriteLog(TransferModeLine(session.TransferMode)); }

void Watch(FtpSession& session) { session.StartTransferWatch(session.TransferTimeoutMs); }

Unwatch::~Unwatch() { session_.StopTransferWatch(); }

// Only ever clears LastSuccess, so a tally without failures leaves an earlier failure standing.
void SetTally::finish(FtpSession& session) const {
    if (failed_ > 0) session.State.LastSuccess = false;
}

// The caller picks the client's download method by member pointer.
void RetrieveRefusingLinks(FtpSession& session, DownloadCall call, const std::string& remote,
                           const std::string& local) {
    ((*session.FTP).*call)(remote, ToSystemPath(local), true);
}

std::string CasedName(const FtpSession& session, std::string_view name) {
    return CasedRemoteName(name, session.ForceLowerCase, session.ForceUpperCase);
}

}  // namespace runner
