#pragma once
// The dial-up provider over NetworkManager's command-line client.
#include "platform/dialup.h"
#include "platform/program_output.h"

#include <utility>

namespace platform {

class NmcliDialup final : public DialupProvider {
public:
    // `nmcli`: the full path of the program.
    NmcliDialup(std::string nmcli, DialupWaits waits);

    std::vector<std::string> PhoneBookEntries() override;
    std::string EntryUserName(const std::string& entry) override;
    bool IsConnected(const std::string& entry) override;
    [[nodiscard]] bool Dial(const std::string& entry, const std::string& user, const std::string& password,
                            const StatusHandler& status) override;
    void CancelDial() override;
    void HangUp(const std::string& entry) override;

private:
    // One call within its bound: `ownWait` and a margin for a call with --wait, else the call
    // limit. Raises CallEnded when the call was ended, or not made since the waits are stopped.
    ProgramOutput run(std::vector<std::string> arguments, std::string input, bool stoppable,
                      std::chrono::seconds ownWait = std::chrono::seconds(0));
    bool stopped() const;
    std::chrono::milliseconds callLimit() const;
    bool dial(const std::string& entry, const std::string& user, const std::string& password,
              const StatusHandler& status);
    // Name and type of every connection of a dial-up kind.
    std::vector<std::pair<std::string, std::string>> connections();
    std::string typeOf(const std::string& entry);
    std::string storedUserName(const std::string& entry);
    bool isActive(const std::string& entry);

    std::string nmcli_;
    DialupWaits waits_;
    bool dialling_ = false;
    bool cancelled_ = false;
};

}  // namespace platform
