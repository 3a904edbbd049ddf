#include "runner/transfers/transfer_setup.h"

#include "runner/run/script_runner.h"
#include "runner/script/file_names.h"
#include "runner/transfers/transfer_mode.h"
#include "runner/transfers/transfer_names.h"

namespace runner {

void SendTransferType(ScriptRunner& runner) { runner.FTP->SetTransferType(runner.TransferMode); }

void LogTransferMode(ScriptRunner& runner) { runner.WriteLog(TransferModeLine(runner.TransferMode)); }

void Watch(ScriptRunner& runner) { runner.StartTransferWatch(runner.TransferTimeoutMs); }

Unwatch::~Unwatch() { runner_.StopTransferWatch(); }

void SetTally::finish(ScriptRunner& runner) const {
    if (failed_ > 0) runner.LastSuccess = false;
}

void RetrieveRefusingLinks(ScriptRunner& runner, DownloadCall call, const std::string& remote,
                           const std::string& local) {
    ((*runner.FTP).*call)(remote, ToSystemPath(local), true);
}

std::string CasedName(const ScriptRunner& runner, std::string_view name) {
    return CasedRemoteName(name, runner.ForceLowerCase, runner.ForceUpperCase);
}

}  // namespace runner
