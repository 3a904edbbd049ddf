/*
 * Picks the dial-up provider anew for each call: the nmcli one when that program is found,
 * otherwise one whose queries answer empty and whose dials fail with a message.
 */
#include "platform/dialup.h"

#include "platform/nmcli_dialup.h"
#include "platform/program_output.h"

namespace platform {

namespace {

// A machine without NetworkManager has an empty phone book.
class NoDialup final : public DialupProvider {
public:
    std::vector<std::string> PhoneBookEntries() override { return {}; }
    std::string EntryUserName(const std::string&) override { return {}; }
    bool IsConnected(const std::string&) override { return false; }
    bool Dial(const std::string&, const std::string&, const std::string&, const StatusHandler& status) override {
        // The handler is called unchecked, so a caller must pass one: an empty std::function would
        // throw.
        status("Dial-up needs NetworkManager's nmcli, which is not installed");
        return false;
    }
    void CancelDial() override {}
    void HangUp(const std::string&) override {}
};

}  // namespace

std::unique_ptr<DialupProvider> SystemDialupProvider(DialupWaits waits) {
    std::string nmcli = FindOnPath("nmcli");
    // The waits are dropped here, since this provider runs no call that would need them.
    if (nmcli.empty()) return std::make_unique<NoDialup>();
    return std::make_unique<NmcliDialup>(std::move(nmcli), std::move(waits));
}

}  // namespace platform
