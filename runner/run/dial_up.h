#pragma once
// The dial-up window TfrmDialUp without its widgets: it dials an entry through the dial-up
// provider, shows the caption and status in the view unless the dial is silent, and hangs up
// the connection it dialled. Made once when the runner starts. A cancel of the run or of the
// window ends the running call to the system, and a dial that is ended leaves nothing up.
#include "platform/dialup.h"
#include "platform/event_pump.h"
#include "runner/run/runner_view.h"

#include <functional>
#include <memory>
#include <string>

namespace runner {

class TfrmDialUp {
public:
    // `runCancelled`: the run's Cancel (button or signal). `callLimit`: the bound of a call to
    // the system that has no wait of its own.
    TfrmDialUp(RunnerView& view, platform::EventPump& pump, std::function<bool()> runCancelled,
               std::function<platform::Millis()> callLimit);

    // The machine's provider unless one was set (tests set a fake one).
    platform::DialupProvider& Dialup();
    void setDialup(std::unique_ptr<platform::DialupProvider> provider) { dialup_ = std::move(provider); }

    // Whether the entry's connection is up afterwards; true at once when it was up already.
    [[nodiscard]] bool Dial(const std::string& entry, const std::string& user, bool silent,
                            const std::string& password);
    // Hangs up the connection of the last dial; never raises. False when the call was ended
    // before it answered (its bound passed, or a cancel).
    bool HangUp();
    // The window's Cancel button: stops the dial and hangs up.
    void Cancel();

    const std::string& caption() const { return caption_; }

private:
    bool dialSteps(const std::string& entry, const std::string& user, bool silent, const std::string& password);
    bool dialService(const std::string& user, const std::string& password);
    // A cancel, or a call of this dial or hang-up that was ended.
    bool stopped() const;
    // Shows why a call was ended; true when one was.
    bool showInterruption();

    RunnerView& view_;
    platform::EventPump& pump_;
    std::function<bool()> runCancelled_;
    std::function<platform::Millis()> callLimit_;
    std::unique_ptr<platform::DialupProvider> dialup_;
    std::string caption_ = "Dial up to provider...";
    std::string service_;  // the entry set on the component by the last dial
    bool dialling_ = false;
    bool dialCancelled_ = false;
    std::string interruption_;  // why a call of this dial or hang-up was ended
};

}  // namespace runner
