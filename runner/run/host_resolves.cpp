#include "runner/run/host_resolves.h"

#include "ftpclient/net/host_lookup.h"
#include "runner/run/run_wait.h"
#include "runner/run/ftp_session.h"

#include <arpa/inet.h>

#include <memory>
#include <optional>

namespace runner {

bool HostResolves(FtpSession& session, const std::string& name) {
    if (name.empty()) return false;
    in_addr address{};
    if (inet_pton(AF_INET, name.c_str(), &address) == 1) return true;
    auto resolved = std::make_shared<std::optional<bool>>();
    ftpclient::HostLookup lookup(session.pump(), name,
                                 [resolved](const ftpclient::LookupResult& result) { *resolved = result.error == 0; });
    while (!*resolved && !WaitInterrupted(session.State, session.pump())) session.pump().waitPass(kWaitSlice);
    return resolved->value_or(false);
}

}  // namespace runner
