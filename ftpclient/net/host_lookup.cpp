/*
 * Resolves a host name on a detached thread and posts the outcome to the event pump. The
 * constructor starts the thread, which checks the name's syntax, asks the current resolver and
 * then takes the lock to see whether anyone still wants the answer. The destructor clears the pump
 * pointer under that same lock, so nothing is posted once it has returned.
 */
#include "ftpclient/net/host_lookup.h"

#include "ftpclient/net/sock_errors.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace ftpclient {

// Owned jointly by the HostLookup and its thread, so the mutex outlives whichever ends first.
struct HostLookup::Shared {
    std::mutex mutex;
    platform::EventPump* pump;   // null once abandoned
    Done done;
};

namespace {

// Only a name a resolver could find is handed to it: labels of 1 to 63 letters, digits, "-" or
// "_", at most 253 characters. Anything else fails here, without a query leaving the machine.
bool IsHostNameSyntax(const std::string& name) {
    if (name.empty() || name.size() > 253) return false;
    std::size_t label = 0;
    for (char c : name) {
        if (c == '.') {
            // Refuses a leading dot and "a..b"; one closing dot, as in "host.", passes because the
            // last label is not checked after the loop.
            if (label == 0) return false;
            label = 0;
            continue;
        }
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_';
        if (!allowed || ++label > 63) return false;
    }
    return true;
}

LookupResult SystemResolve(const std::string& name) {
    addrinfo hints{};
    // IPv4 only, which is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int result = getaddrinfo(name.c_str(), nullptr, &hints, &found);
    LookupResult lookup;
    if (result != 0 || !found) {
        lookup.error = result != 0 ? WinsockLookupError(result) : WSAHOST_NOT_FOUND;
    } else {
        lookup.address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    }
    if (found) freeaddrinfo(found);
    return lookup;
}

// Atomic because helper threads read it while ReplaceResolver may be swapping it.
std::atomic<Resolver> currentResolver{SystemResolve};

LookupResult Resolve(const std::string& name) {
    if (!IsHostNameSyntax(name)) return LookupResult{WSAHOST_NOT_FOUND, 0};
    return currentResolver.load()(name);
}

}  // namespace

Resolver ReplaceResolver(Resolver replacement) { return currentResolver.exchange(replacement ? replacement : SystemResolve); }

HostLookup::HostLookup(platform::EventPump& pump, std::string name, Done done)
    : shared_(std::make_shared<Shared>()) {
    shared_->pump = &pump;
    shared_->done = std::move(done);
    std::thread([shared = shared_, name = std::move(name)] {
        // Done before locking, so a slow resolver never holds up the destructor.
        LookupResult result = Resolve(name);
        std::lock_guard lock(shared->mutex);
        if (!shared->pump) return;
        // The posted call carries its own copy of `done`, so a result already posted still arrives
        // after the HostLookup is gone.
        shared->pump->post([done = shared->done, result] { done(result); });
    }).detach();
}

HostLookup::~HostLookup() {
    std::lock_guard lock(shared_->mutex);
    shared_->pump = nullptr;
}

}  // namespace ftpclient
