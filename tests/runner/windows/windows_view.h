/*
 * Stands in for the runner's windows in tests. Window calls append a readable line to ops, while
 * log lines, editor sessions and the dial window's cancel callback are kept in members of their
 * own. A test sets inputAnswer, editAnswer or whileMessageOpen before it runs a script and reads
 * the records afterwards. Script windows made here write to the same ops list, so the order of
 * events across windows can be compared, and they must be destroyed before the view. Status text
 * and transfer window calls leave no trace.
 */
#pragma once
// A runner view for the window commands: it records what the runner asks of its windows in one
// list of operations, answers input and editor windows as told, and can play the user of a
// modal message box against the pump.
#include "runner/run/runner_view.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace runner {

class WindowsView final : public RunnerView {
public:
    void appendLogLine(const std::string& line) override { lines.push_back(line); }
    void clearLog() override { lines.clear(); }
    void setStatusText(const std::string&) override {}
    void hideApplication() override { ops.push_back("hide"); }
    void restoreApplication() override { ops.push_back("restore"); }
    bool transferWindowVisible() const override { return false; }
    void showTransferWindow(const TransferLabels&) override {}
    void updateTransferWindow(const TransferLabels&) override {}
    void hideTransferWindow() override {}
    // Leaves both strings untouched, as if no window could be shown.
    PasswordAnswer askPassword(std::string&, std::string&) override { return PasswordAnswer::NoWindow; }
    void beep() override { ops.push_back("beep"); }
    void showErrorBox(const std::string& text) override { ops.push_back("error box: " + text); }
    void closeMainWindow() override {}
    void terminateApplication() override {}
    // A noreturn function may leave by throwing, which ends the script run but not the test
    // process.
    [[noreturn]] void haltProcess(int) override { throw std::logic_error("halted"); }

    void showMessage(const std::string& text, const std::string& caption) override {
        ops.push_back("message " + caption + ": " + text);
        // Runs while the box counts as open, so what it causes lands in ops between "message" and
        // "message closed". The box closes when the callback returns.
        if (whileMessageOpen) whileMessageOpen();
        ops.push_back("message closed");
    }
    void pressEnterOn(const std::string& caption) override {
        ops.push_back("enter on " + caption);
        enterPressed = true;
    }
    std::string inputText(const std::string& caption, const std::string& prompt) override {
        ops.push_back("input " + caption + ": " + prompt);
        return inputAnswer;
    }
    void setMainCaption(const std::string& caption) override { ops.push_back("caption " + caption); }
    void setMainLeft(int left) override { ops.push_back("left " + std::to_string(left)); }
    void setMainTop(int top) override { ops.push_back("top " + std::to_string(top)); }
    void minimizeApplication() override { ops.push_back("minimize"); }

    std::unique_ptr<ScriptWindow> createScriptWindow(bool withMemo) override {
        // Numbers start at 1 and are not reused after a window is freed, so an id in ops names one
        // window for the view's lifetime.
        const int id = ++windowsMade;
        ops.push_back("create " + std::to_string(id) + (withMemo ? " with memo" : ""));
        return std::make_unique<Window>(ops, std::to_string(id));
    }

    std::vector<std::string> editText(const TextEditSession& session) override {
        // Recorded before the answer is computed, so the session is kept even if editAnswer
        // throws. Without editAnswer the view plays a user who closes the editor without a change.
        editSessions.push_back(session);
        return editAnswer ? editAnswer(session.lines) : session.lines;
    }

    void showDialWindow(const std::string& caption, std::function<void()> onCancel) override {
        ops.push_back("dial window " + caption);
        // Kept but not called here: a test cancels the dialling by calling cancelDial itself.
        // Closing the dial window leaves it set.
        cancelDial = std::move(onCancel);
    }
    void setDialStatus(const std::string& status) override { ops.push_back("dial status " + status); }
    void closeDialWindow() override { ops.push_back("dial window closed"); }

    std::vector<std::string> lines;
    std::vector<std::string> ops;
    std::function<void()> whileMessageOpen;
    bool enterPressed = false;
    std::string inputAnswer;
    int windowsMade = 0;
    std::vector<TextEditSession> editSessions;
    std::function<std::vector<std::string>(const std::vector<std::string>&)> editAnswer;
    std::function<void()> cancelDial;

private:
    // An unset value prints as "-" to tell it from 0: left 10 with the rest unset on window 1
    // gives "place 1: 10 - - -".
    static std::string Value(const std::optional<int>& value) { return value ? std::to_string(*value) : "-"; }

    class Window final : public ScriptWindow {
    public:
        Window(std::vector<std::string>& ops, std::string id) : ops_(ops), id_(std::move(id)) {}
        // Logs the destruction, so a test can see when the runner lets go of a window.
        ~Window() override { ops_.push_back("free " + id_); }
        void setText(const std::string& text) override { ops_.push_back("text " + id_ + ": " + text); }
        void setCaption(const std::string& caption) override { ops_.push_back("caption " + id_ + ": " + caption); }
        void setPlace(const ControlPlace& place) override {
            ops_.push_back("place " + id_ + ": " + Value(place.left) + " " + Value(place.top) + " " +
                           Value(place.width) + " " + Value(place.height));
        }
        void addControl(ControlKind kind, const std::string& text, const ControlPlace& place) override {
            // Any kind other than Button and Label is reported as "image".
            const char* name = kind == ControlKind::Button ? "button" : kind == ControlKind::Label ? "label" : "image";
            ops_.push_back(std::string(name) + " " + id_ + ": " + text + " " + Value(place.left) + " " +
                           Value(place.top) + " " + Value(place.width) + " " + Value(place.height));
        }
        void show() override { ops_.push_back("show " + id_); }

    private:
        // Refers to the view's own list, and the destructor writes to it too.
        std::vector<std::string>& ops_;
        std::string id_;
    };
};

}  // namespace runner
