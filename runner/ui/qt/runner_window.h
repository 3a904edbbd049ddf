/*
 * Joins two roles in one object: a Qt main window for the user and the RunnerView through which a
 * run reports and asks. Calls from the run arrive through the overrides, while the user's actions
 * go back through the handlers set with onCancel and onCloseQuery. Modal prompts share one pump
 * and one test for when to give up waiting. The window must therefore not outlive the pump it is
 * given.
 */
#pragma once
// The runner's main window: "Executing" at the top, the log view, the status text and Cancel.
#include "platform/event_pump.h"
#include "runner/run/runner_view.h"
#include "runner/ui/qt/between_servers_window.h"
#include "runner/ui/qt/modal_run.h"

#include <QMainWindow>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace runner {
class TfrmDialUpWindow;
class TfrmTransferDialog;
}

namespace runner {

class QtRunnerWindow final : public QMainWindow, public RunnerView {
    Q_OBJECT
public:
    explicit QtRunnerWindow(platform::EventPump& pump);

    // Holds a single handler: a second call replaces the first.
    void onCancel(std::function<void()> handler) { cancelHandler_ = std::move(handler); }
    // Called from closeEvent, after the pump has been told to quit.
    void onCloseQuery(std::function<void()> handler) { closeQueryHandler_ = std::move(handler); }
    // When the modal windows' waits end besides the application ending (the run's cancel).
    void endWaitsWhen(WaitsInterrupted interrupted) { waitsInterrupted_ = std::move(interrupted); }

    void appendLogLine(const std::string& line) override;
    void clearLog() override;
    void setStatusText(const std::string& text) override;
    void hideApplication() override;
    void restoreApplication() override;
    bool transferWindowVisible() const override;
    void showTransferWindow(const TransferLabels& labels) override;
    void updateTransferWindow(const TransferLabels& labels) override;
    void hideTransferWindow() override;
    // Both strings go in as the preset field contents and come back changed only when the answer
    // is Ok.
    PasswordAnswer askPassword(std::string& user, std::string& password) override;
    void beep() override;
    void closeMainWindow() override;
    void terminateApplication() override;
    // Does not return, so clean-up that matters must be done before the call.
    [[noreturn]] void haltProcess(int status) override;
    // Each call makes a new window that belongs to the caller. It has no Qt parent, so closing or
    // deleting this window does not free it.
    std::unique_ptr<BetweenServersMemo> createBetweenServersWindow() override {
        return std::make_unique<QtBetweenServersWindow>();
    }

    // Script messages and windows, the text editor and the dial-up window (runner_window_scripts.cpp).
    void showMessage(const std::string& text, const std::string& caption) override;
    void pressEnterOn(const std::string& caption) override;
    std::string inputText(const std::string& caption, const std::string& prompt) override;
    void setMainCaption(const std::string& caption) override;
    void setMainLeft(int left) override;
    void setMainTop(int top) override;
    void minimizeApplication() override;
    std::unique_ptr<ScriptWindow> createScriptWindow(bool withMemo) override;
    std::vector<std::string> editText(const TextEditSession& session) override;
    void showDialWindow(const std::string& caption, std::function<void()> onCancel) override;
    void setDialStatus(const std::string& status) override;
    void closeDialWindow() override;
    void showErrorBox(const std::string& text) override;
    TfrmDialUpWindow* dialUpWindow();
    // Where the text editor keeps its settings: "ScriptVorlane.ini" in the program folder.
    void setTextEditIni(std::string path) { textEditIni_ = std::move(path); }

    // This and transferDialog() lend a pointer that stays owned by the window; callers must not
    // delete it or keep it longer than the window lives.
    QPlainTextEdit* logView() const { return memo2_; }
    TfrmTransferDialog* transferDialog() const { return transferDialog_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Hands RunModal this window's pump and wait test, so a dialog shown through it ends on the
    // same conditions as the others.
    int runModal(QDialog& dialog);

    platform::EventPump& pump_;
    // endWaitsWhen replaces this test instead of adding to it. A new one must therefore check for
    // the application ending itself, or an open dialog would go on waiting through it.
    WaitsInterrupted waitsInterrupted_;
    // This widget and the three below are made in the constructor and deleted by Qt through their
    // parents, so they are valid for the window's whole life and need no delete.
    QPlainTextEdit* memo2_;
    QLabel* label1_;
    QPushButton* button1_;
    TfrmTransferDialog* transferDialog_;
    // Either handler may be empty, so it is tested before each call.
    std::function<void()> cancelHandler_;
    std::function<void()> closeQueryHandler_;
    // Not made in the constructor, unlike the widgets above, so it can be null.
    TfrmDialUpWindow* dialUpWindow_ = nullptr;
    std::string textEditIni_;
};

}  // namespace runner
