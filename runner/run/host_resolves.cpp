#include "runner/run/host_resolves.h"

#include "runner/run/ftp_session.h"

#include <arpa/inet.h>

#include <string_view>

namespace runner {

// The FTP client's own lookup, the one its connect and a proxy name use: bounded by the
// connection time-out, ended by Cancel.
bool HostResolves(FtpSession& session, const std::string& name) {
    if (name.empty()) return false;
    in_addr address{};
    if (inet_pton(AF_INET, name.c_str(), &address) == 1) return true;
    ftpclient::TNMFTP& ftp = *session.FTP;
    // A lookup, like a connect, starts with no cancel left over from an earlier operation.
    ftp.CancelPending = false;
    try {
        (void)ftp.LookUpHost(name);
        return true;
    } catch (const ftpclient::ESockError& error) {
        if (std::string_view(error.what()) == "Host Lookup Failed") return false;
        throw;
    }
}

}  // namespace runner
