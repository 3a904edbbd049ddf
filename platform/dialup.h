#pragma once
// Dial-up networking: the phone book, dialling and hanging up an entry. On Linux the entries
// are NetworkManager's point-to-point connections, reached through nmcli; without nmcli the
// phone book is empty and every dial fails.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// How the provider waits for the system. `idle` runs while a call works, so windows stay
// responsive. Once `stopped` says true, the running call is ended and no further call of a dial
// or query starts; a hang-up that begins while stopped still runs, as the clean-up of the stop.
// Every call is ended after its bound: its own wait and a margin, or `callLimit`. `ended` hears
// why a call was ended.
struct DialupWaits {
    std::function<void()> idle;
    std::function<bool()> stopped;
    std::function<std::chrono::milliseconds()> callLimit;
    std::function<void(const std::string& reason)> ended;
};

class DialupProvider {
public:
    using StatusHandler = std::function<void(const std::string& status)>;

    virtual ~DialupProvider() = default;

    // The names of the entries, in the phone book's order.
    virtual std::vector<std::string> PhoneBookEntries() = 0;
    // The user name stored with an entry; empty when it has none or the entry is unknown.
    virtual std::string EntryUserName(const std::string& entry) = 0;
    virtual bool IsConnected(const std::string& entry) = 0;
    // Dials and waits; reports its steps and the reason of a failure through `status`.
    // The result is whether the entry's connection came up. A dial that is ended while the
    // connection is being brought up takes it down again.
    [[nodiscard]] virtual bool Dial(const std::string& entry, const std::string& user,
                                    const std::string& password, const StatusHandler& status) = 0;
    // Safe to call from a status handler or the idle hook while Dial waits.
    virtual void CancelDial() = 0;
    virtual void HangUp(const std::string& entry) = 0;
};

// The provider of this machine: nmcli when it is on the PATH, otherwise an empty phone book.
std::unique_ptr<DialupProvider> SystemDialupProvider(DialupWaits waits = {});

}  // namespace platform
