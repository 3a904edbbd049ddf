#pragma once
// The dial-up window TfrmDialUp without its widgets: it dials an entry through the dial-up
// provider, shows the caption and status in the view unless the dial is silent, and hangs up
// the connection it dialled. Made once when the runner starts.
#include "platform/dialup.h"
#include "platform/event_pump.h"
#include "runner/run/runner_view.h"

#include <memory>
#include <string>

namespace runner {

class TfrmDialUp {
public:
    TfrmDialUp(RunnerView& view, platform::EventPump& pump);

    // The machine's provider unless one was set (tests set a fake one).
    platform::DialupProvider& Dialup();
    void setDialup(std::unique_ptr<platform::DialupProvider> provider) { dialup_ = std::move(provider); }

    // Whether the entry's connection is up afterwards; true at once when it was up already.
    [[nodiscard]] bool Dial(const std::string& entry, const std::string& user, bool silent,
                            const std::string& password);
    // Hangs up the connection of the last dial; never raises.
    void HangUp();
    // The window's Cancel button: stops the dial and hangs up.
    void Cancel();

    const std::string& caption() const { return caption_; }

private:
    RunnerView& view_;
    platform::EventPump& pump_;
    std::unique_ptr<platform::DialupProvider> dialup_;
    std::string caption_ = "Dial up to provider...";
    std::string service_;  // the entry set on the component by the last dial
};

}  // namespace runner
