/*
 * Keeps what the runner tells its view in public fields, so a test can set the password answer
 * before a run and read the log, status text, transfer labels and counters after it. Log lines can
 * also be followed live through a callback. Hiding and restoring the application leave no trace.
 */
#pragma once
// A runner view that records what the runner shows, and answers the password prompt as told.
#include "runner/run/runner_view.h"

#include <functional>
#include <string>
#include <vector>

namespace runner {

class RecordingView final : public RunnerView {
public:
    // The line is stored before the callback runs, so onLine finds it at the end of lines.
    void appendLogLine(const std::string& line) override {
        lines.push_back(line);
        if (onLine) onLine(line);
    }
    void clearLog() override { lines.clear(); }
    void setStatusText(const std::string& text) override { statusText = text; }
    void hideApplication() override {}
    void restoreApplication() override {}
    bool transferWindowVisible() const override { return transferVisible; }
    void showTransferWindow(const TransferLabels& labels) override {
        transferVisible = true;
        transferLabels = labels;
    }
    void updateTransferWindow(const TransferLabels& labels) override { transferLabels = labels; }
    void hideTransferWindow() override { transferVisible = false; }
    // The caller's user and password are overwritten for an Ok answer only; the call is counted
    // whatever the answer.
    PasswordAnswer askPassword(std::string& user, std::string& password) override {
        ++prompts;
        if (answer == PasswordAnswer::Ok) {
            user = answerUser;
            password = answerPassword;
        }
        return answer;
    }
    void beep() override { ++beeps; }
    void closeMainWindow() override { closed = true; }
    void terminateApplication() override { terminated = true; }
    // A [[noreturn]] function may not return, so the halt becomes an exception.
    [[noreturn]] void haltProcess(int) override { throw std::logic_error("halted"); }

    std::vector<std::string> lines;
    std::function<void(const std::string&)> onLine;  // called after each log line, when set
    std::string statusText;
    bool transferVisible = false;
    TransferLabels transferLabels;
    PasswordAnswer answer = PasswordAnswer::NoWindow;
    std::string answerUser, answerPassword;
    int prompts = 0, beeps = 0;
    bool closed = false, terminated = false;
};

}  // namespace runner
