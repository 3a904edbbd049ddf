#pragma once
// The runner without windows, for cron and machines without a display.
#include "platform/event_pump.h"
#include "runner/run/runner_view.h"

namespace runner {

class HeadlessRunnerView final : public RunnerView {
public:
    explicit HeadlessRunnerView(platform::EventPump& pump) : pump_(pump) {}

    void appendLogLine(const std::string&) override {}
    void clearLog() override {}
    void setStatusText(const std::string&) override {}
    void hideApplication() override {}
    void restoreApplication() override {}
    bool transferWindowVisible() const override { return false; }
    void showTransferWindow(const TransferLabels&) override {}
    void updateTransferWindow(const TransferLabels&) override {}
    void hideTransferWindow() override {}
    PasswordAnswer askPassword(std::string&, std::string&) override { return PasswordAnswer::NoWindow; }
    void beep() override {}
    // Without windows: a message box takes OK, an input box gives an empty text, the text editor
    // hands its text back unchanged, and dial-up status goes to stderr; each says so there.
    void showMessage(const std::string& text, const std::string& caption) override;
    std::string inputText(const std::string& caption, const std::string& prompt) override;
    std::vector<std::string> editText(const TextEditSession& session) override;
    void setDialStatus(const std::string& status) override;
    void closeMainWindow() override { pump_.quit(); }
    void terminateApplication() override { pump_.terminate(); }
    [[noreturn]] void haltProcess(int status) override;

private:
    platform::EventPump& pump_;
};

}  // namespace runner
