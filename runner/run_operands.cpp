#include "runner/run_operands.h"

#include "runner/host_resolves.h"
#include "runner/local_files.h"
#include "runner/script_runner.h"

namespace runner {

bool RunOperands::LastSuccess() const { return runner_.LastSuccess; }

bool RunOperands::HostAvailable() { return HostResolves(runner_, runner_.Variables.GetTextVariable("HOST")); }

bool RunOperands::Connected() { return runner_.FTP && runner_.FTP->IsConnected(); }

bool RunOperands::LocalFileExists(const std::string& name) {
    return runner::LocalFileExists(runner_, QualifyLocalPath(runner_, name));
}

std::int64_t RunOperands::LocalFileSize(const std::string& name) {
    return runner::LocalFileSize(QualifyLocalPath(runner_, name));
}

// Until the remote helpers are wired here, these answer as they do without a connection: the
// listing fails and leaves its lists empty.
bool RunOperands::RemoteFileExists(const std::string& name) {
    runner_.WriteLog("   ---> No Remote file \"" + name + "\"!");
    return false;
}

// "SIZE" fails without a connection with a message outside 500-502.
std::int64_t RunOperands::RemoteFileSize(const std::string& name) {
    runner_.WriteLog("   ---> Check \"" + name + "\" existence and size...");
    runner_.WriteLog("Not Connected");
    return -1;
}

}  // namespace runner
