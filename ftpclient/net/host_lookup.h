#pragma once
// Host-name lookup off the GUI thread: getaddrinfo (IPv4) runs on a helper thread and its
// result is posted to the event pump. A lookup that is no longer wanted is abandoned: its
// thread finishes on its own and posts nothing.
#include "platform/event_pump.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ftpclient {

struct LookupResult {
    std::uint16_t error = 0;     // Windows Sockets number; 0 = resolved
    std::uint32_t address = 0;   // the first IPv4 address, network byte order
};

// What a lookup's helper thread asks once the name's syntax passed: the system's resolver,
// or one a test puts in its place (a resolver that never answers, say). Returns the one it
// replaces; null puts the system's back.
using Resolver = LookupResult (*)(const std::string& name);
Resolver ReplaceResolver(Resolver resolver);

class HostLookup {
public:
    using Done = std::function<void(const LookupResult&)>;

    // Starts the lookup; `done` runs later on the pump's thread, never inside this call.
    HostLookup(platform::EventPump& pump, std::string name, Done done);
    // Abandons the lookup when it is still running.
    ~HostLookup();
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace ftpclient
