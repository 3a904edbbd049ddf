#pragma once
// Dial-up networking: the phone book, dialling and hanging up an entry. On Linux the entries
// are NetworkManager's point-to-point connections, reached through nmcli; without nmcli the
// phone book is empty and every dial fails.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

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
    // The result is whether the entry's connection came up.
    [[nodiscard]] virtual bool Dial(const std::string& entry, const std::string& user,
                                    const std::string& password, const StatusHandler& status) = 0;
    // Safe to call from a status handler or the idle hook while Dial waits.
    virtual void CancelDial() = 0;
    virtual void HangUp(const std::string& entry) = 0;
};

// The provider of this machine: nmcli when it is on the PATH, otherwise an empty phone book.
// `idle` runs while a dial or hang-up waits for nmcli, so windows stay responsive.
std::unique_ptr<DialupProvider> SystemDialupProvider(std::function<void()> idle = {});

}  // namespace platform
