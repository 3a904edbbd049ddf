#include "runner/transfers/transfer_setup.h"

#include "runner/run/script_runner.h"
#include "runner/script/file_names.h"
#include "runner/transfers/transfer_mode.h"
#include "runner/transfers/transfer_names.h"

namespace runner {

void SendTransferType(ScriptRunner& runner) { runner.Session.FTP->SetTransferType(runner.Session.TransferMode); }

void LogTransferMode(ScriptRunner& runner) { runner.Log.WriteLog(TransferModeLine(runner.Session.TransferMode)); }

void Watch(ScriptRunner& runner) { runner.Session.StartTransferWatch(runner.Session.TransferTimeoutMs); }

Unwatch::~Unwatch() { runner_.Session.StopTransferWatch(); }

void SetTally::finish(ScriptRunner& runner) const {
    if (failed_ > 0) runner.State.LastSuccess = false;
}

namespace {

class RefusedLinks {
public:
    RefusedLinks() { ftpclient::TPowersock::CaptureRefusesLinks = true; }
    ~RefusedLinks() { ftpclient::TPowersock::CaptureRefusesLinks = false; }
    RefusedLinks(const RefusedLinks&) = delete;
    RefusedLinks& operator=(const RefusedLinks&) = delete;
};

}  // namespace

void RetrieveRefusingLinks(ScriptRunner& runner, DownloadCall call, const std::string& remote,
                           const std::string& local) {
    RefusedLinks refused;
    ((*runner.Session.FTP).*call)(remote, ToSystemPath(local));
}

std::string CasedName(const ScriptRunner& runner, std::string_view name) {
    return CasedRemoteName(name, runner.Session.ForceLowerCase, runner.Session.ForceUpperCase);
}

}  // namespace runner
