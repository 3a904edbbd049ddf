#include "runner/run/dial_up.h"

#include <algorithm>

namespace runner {

TfrmDialUp::TfrmDialUp(RunnerView& view, platform::EventPump& pump) : view_(view), pump_(pump) {}

platform::DialupProvider& TfrmDialUp::Dialup() {
    // Passes of the pump while nmcli works keep the Cancel button alive.
    if (!dialup_) dialup_ = platform::SystemDialupProvider([this] { pump_.processPass(); });
    return *dialup_;
}

bool TfrmDialUp::Dial(const std::string& entry, const std::string& user, bool silent, const std::string& password) {
    caption_ = "Connecting to " + entry + "...";
    pump_.time().sleep(platform::Millis(1000));
    if (Dialup().IsConnected(entry)) return true;
    if (!silent) {
        view_.showDialWindow(caption_, [this] { Cancel(); });
        pump_.processPass();
    }
    bool result = false;
    try {
        const auto entries = Dialup().PhoneBookEntries();
        service_ = entry;
        if (std::find(entries.begin(), entries.end(), entry) == entries.end()) {
            view_.showErrorBox("Wrong Dial-up setting: " + entry + " does not exists!");
            service_.clear();
        }
        if (!service_.empty())
            (void)Dialup().Dial(service_, user, password, [this](const std::string& status) { view_.setDialStatus(status); });
        pump_.processPass();
        result = !service_.empty() && Dialup().IsConnected(service_);
    } catch (...) {
        result = false;
    }
    if (!silent) view_.closeDialWindow();
    return result;
}

void TfrmDialUp::HangUp() {
    try {
        Dialup().HangUp(service_);
    } catch (...) {
    }
}

void TfrmDialUp::Cancel() {
    try {
        Dialup().CancelDial();
    } catch (...) {
    }
    HangUp();
    view_.closeDialWindow();
}

}  // namespace runner
