#include "runner/commands/run_operands.h"

#include "runner/commands/local_command_support.h"
#include "runner/local/local_files.h"
#include "runner/run/host_resolves.h"
#include "runner/run/script_runner.h"
#include "runner/transfers/remote_files.h"

namespace runner {

bool RunOperands::LastSuccess() const { return runner_.State.LastSuccess; }

bool RunOperands::HostAvailable() { return HostResolves(runner_, runner_.Variables.GetTextVariable("HOST")); }

bool RunOperands::Connected() { return runner_.Session.FTP && runner_.Session.FTP->IsConnected(); }

bool RunOperands::LocalFileExists(const std::string& name) {
    return runner::LocalFileExists(runner_, QualifyLocalPath(runner_, name));
}

std::int64_t RunOperands::LocalFileSize(const std::string& name) {
    return runner::LocalFileSize(QualifyLocalPath(runner_, name));
}

bool RunOperands::RemoteFileExists(const std::string& name) { return runner::RemoteFileExists(runner_.Session, name); }

std::int64_t RunOperands::RemoteFileSize(const std::string& name) { return runner::RemoteFileSize(runner_.Session, name); }

}  // namespace runner
