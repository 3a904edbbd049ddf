#pragma once
// The host-name test before a connection: does the name give an address?
#include <string>

namespace runner {

class FtpSession;

// A dotted IPv4 address counts as it is; a name is looked up while the pump runs. Empty or
// not found: false. A lookup that did not end within the connection time-out, or that was
// cancelled, raises "Host Lookup Timed Out" or "Host Lookup Canceled".
[[nodiscard]] bool HostResolves(FtpSession& session, const std::string& name);

}  // namespace runner
