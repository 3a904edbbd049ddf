#pragma once
// The dial-up provider over NetworkManager's command-line client.
#include "platform/dialup.h"
#include "platform/program_output.h"

#include <utility>

namespace platform {

class NmcliDialup final : public DialupProvider {
public:
    // `nmcli`: the full path of the program.
    NmcliDialup(std::string nmcli, std::function<void()> idle);

    std::vector<std::string> PhoneBookEntries() override;
    std::string EntryUserName(const std::string& entry) override;
    bool IsConnected(const std::string& entry) override;
    [[nodiscard]] bool Dial(const std::string& entry, const std::string& user, const std::string& password,
                            const StatusHandler& status) override;
    void CancelDial() override;
    void HangUp(const std::string& entry) override;

private:
    ProgramOutput run(std::vector<std::string> arguments, std::string input, bool cancellable);
    // Name and type of every connection of a dial-up kind.
    std::vector<std::pair<std::string, std::string>> connections();
    std::string typeOf(const std::string& entry);

    std::string nmcli_;
    std::function<void()> idle_;
    bool cancelled_ = false;
};

}  // namespace platform
