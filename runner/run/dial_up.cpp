/*
 * Brings one named connection up and takes it down through a provider whose calls keep the event
 * pump running. Dial goes through dialSteps to dialService, and an exception anywhere on that path
 * becomes a false result. Cancel can therefore arrive in the middle of a provider call; it and the
 * provider's callbacks leave their mark in dialCancelled_ and interruption_, which the steps check
 * after each call.
 */
#include "runner/run/dial_up.h"

#include <algorithm>

namespace runner {

TfrmDialUp::TfrmDialUp(RunnerView& view, platform::EventPump& pump, std::function<bool()> runCancelled,
                       std::function<platform::Millis()> callLimit)
    : view_(view), pump_(pump), runCancelled_(std::move(runCancelled)), callLimit_(std::move(callLimit)) {}

// The provider is made on first use, so one given to setDialup beforehand is kept. The callbacks
// capture this object, which must stay in place as long as the provider.
platform::DialupProvider& TfrmDialUp::Dialup() {
    // Passes of the pump while nmcli works keep the Cancel buttons alive.
    if (!dialup_)
        dialup_ = platform::SystemDialupProvider({[this] { pump_.processPass(); }, [this] { return stopped(); },
                                                  callLimit_,
                                                  [this](const std::string& reason) { interruption_ = reason; }});
    return *dialup_;
}

bool TfrmDialUp::stopped() const {
    return dialCancelled_ || !interruption_.empty() || (runCancelled_ && runCancelled_());
}

bool TfrmDialUp::showInterruption() {
    if (interruption_.empty()) return false;
    view_.setDialStatus(interruption_);
    return true;
}

bool TfrmDialUp::Dial(const std::string& entry, const std::string& user, bool silent, const std::string& password) {
    caption_ = "Connecting to " + entry + "...";
    pump_.time().sleep(platform::Millis(1000));
    interruption_.clear();
    dialling_ = true;
    bool result = false;
    try {
        result = dialSteps(entry, user, silent, password);
    } catch (...) {
    }
    // Reset after a failure too, or a cancel of this dial would make stopped() end the next one.
    dialling_ = dialCancelled_ = false;
    return result;
}

bool TfrmDialUp::dialSteps(const std::string& entry, const std::string& user, bool silent,
                           const std::string& password) {
    if (Dialup().IsConnected(entry)) return true;
    if (showInterruption() || stopped()) return false;
    if (!silent) {
        view_.showDialWindow(caption_, [this] { Cancel(); });
        pump_.processPass();
    }
    bool result = false;
    try {
        const auto entries = Dialup().PhoneBookEntries();
        service_ = entry;
        // Tested before the search: a list call that was ended may lack the entry, and the error
        // box would then wrongly call the entry missing.
        const bool interrupted = showInterruption() || stopped();
        if (!interrupted && std::find(entries.begin(), entries.end(), entry) == entries.end()) {
            view_.showErrorBox("Wrong Dial-up setting: " + entry + " does not exists!");
            service_.clear();
        } else if (!interrupted) {
            result = dialService(user, password);
        }
    } catch (...) {
        result = false;
    }
    if (!silent) view_.closeDialWindow();
    return result;
}

bool TfrmDialUp::dialService(const std::string& user, const std::string& password) {
    const bool cameUp =
        Dialup().Dial(service_, user, password, [this](const std::string& status) { view_.setDialStatus(status); });
    pump_.processPass();
    // The connection's state decides, not the answer of Dial; after a cancel the state isn't even
    // asked for.
    const bool result = !stopped() && Dialup().IsConnected(service_);
    if (!cameUp || result) return result;
    // A cancel, or a check that was ended, just as the connection came up: a failed dial
    // leaves nothing up.
    showInterruption();
    (void)HangUp();
    return false;
}

bool TfrmDialUp::HangUp() {
    // Forgets an earlier interruption, so the result speaks of this hang-up alone. A caller that
    // wants the old reason shown must do so first, as dialService does.
    interruption_.clear();
    try {
        Dialup().HangUp(service_);
    } catch (...) {
    }
    return !showInterruption();
}

void TfrmDialUp::Cancel() {
    try {
        Dialup().CancelDial();
    } catch (...) {
    }
    // During a dial the provider takes down what the ended dial may have brought up.
    dialCancelled_ = dialling_;
    // While a dial runs, its provider call is still on the stack, so only the flag is set here.
    if (!dialling_) (void)HangUp();
    view_.closeDialWindow();
}

}  // namespace runner
