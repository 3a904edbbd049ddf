#pragma once
// The host-name test before a connection: does the name give an address?
#include <string>

namespace runner {

class FtpSession;

// A dotted IPv4 address counts as it is; a name is looked up off the GUI thread while the pump
// runs. Empty, unresolved, or given up because the run was cancelled: false.
[[nodiscard]] bool HostResolves(FtpSession& session, const std::string& name);

}  // namespace runner
