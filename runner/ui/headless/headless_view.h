#pragma once
// The runner without windows, for cron and machines without a display.
#include "platform/event_pump.h"
#include "runner/runner_view.h"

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
    void closeMainWindow() override { pump_.quit(); }
    void terminateApplication() override { pump_.terminate(); }
    [[noreturn]] void haltProcess() override;

private:
    platform::EventPump& pump_;
};

}  // namespace runner
