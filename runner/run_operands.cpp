#include "runner/run_operands.h"

#include "ftpclient/net/host_lookup.h"
#include "runner/local_files.h"
#include "runner/run_wait.h"
#include "runner/script_runner.h"

#include <arpa/inet.h>

#include <memory>
#include <optional>

namespace runner {

bool RunOperands::LastSuccess() const { return runner_.LastSuccess; }

// A dotted address counts as it is; a name is looked up off the GUI thread while the pump runs.
bool RunOperands::HostAvailable() {
    const std::string host = runner_.Variables.GetTextVariable("HOST");
    if (host.empty()) return false;
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) == 1) return true;
    auto resolved = std::make_shared<std::optional<bool>>();
    ftpclient::HostLookup lookup(runner_.pump(), host,
                                 [resolved](const ftpclient::LookupResult& result) { *resolved = result.error == 0; });
    while (!*resolved && !WaitInterrupted(runner_)) runner_.pump().waitPass(kWaitSlice);
    return resolved->value_or(false);
}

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
