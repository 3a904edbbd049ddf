#pragma once
// What the runner needs of its windows. The Qt back end shows real windows; the headless
// back end has none: message boxes take their default button with a line on stderr.
#include "runner/local/text_edit.h"
#include "runner/run/between_servers_memo.h"
#include "runner/run/transfer_progress.h"
#include "runner/system/script_windows.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace runner {

class RunnerView {
public:
    virtual ~RunnerView() = default;

    // The log view (Memo2): one line appended; the view keeps at most the last 400.
    virtual void appendLogLine(const std::string& line) = 0;
    virtual void clearLog() = 0;
    // The status text of the bottom panel (Label1).
    virtual void setStatusText(const std::string& text) = 0;

    // The application's window and taskbar button.
    virtual void hideApplication() = 0;
    virtual void restoreApplication() = 0;

    // The transfer window (TfrmTransferDialog); its placement is kept in "Halcrest.ini".
    virtual bool transferWindowVisible() const = 0;
    virtual void showTransferWindow(const TransferLabels& labels) = 0;
    virtual void updateTransferWindow(const TransferLabels& labels) = 0;
    virtual void hideTransferWindow() = 0;

    // The password prompt of a login that lacks a user name or password.
    enum class PasswordAnswer { Ok, Cancel, NoWindow };
    virtual PasswordAnswer askPassword(std::string& user, std::string& password) = 0;
    virtual void beep() = 0;
    // A modal error box with an OK button; without windows its text goes to stderr.
    virtual void showErrorBox(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

    // Messages, the input box and the main window's caption, place and state. A view without
    // windows takes a message box's OK button and gives an empty input.
    virtual void showMessage(const std::string& /*text*/, const std::string& /*caption*/) {}
    // Presses Enter in this program's top-level window with that caption, if one is open.
    virtual void pressEnterOn(const std::string& /*caption*/) {}
    virtual std::string inputText(const std::string& /*caption*/, const std::string& /*prompt*/) { return {}; }
    virtual void setMainCaption(const std::string& /*caption*/) {}
    virtual void setMainLeft(int /*left*/) {}
    virtual void setMainTop(int /*top*/) {}
    virtual void minimizeApplication() {}
    // A new script window, not yet shown; nullptr when there are no windows.
    virtual std::unique_ptr<ScriptWindow> createScriptWindow(bool /*withMemo*/) { return nullptr; }
    // The modal text editor: the lines as the user left them.
    virtual std::vector<std::string> editText(const TextEditSession& session) { return session.lines; }
    // The dial-up window: shown during a dial that is not silent; Cancel calls `onCancel`.
    virtual void showDialWindow(const std::string& /*caption*/, std::function<void()> /*onCancel*/) {}
    virtual void setDialStatus(const std::string& /*status*/) {}
    virtual void closeDialWindow() {}

    // The hidden server-to-server window ("Between Servers"); its memo collects a copy's trace lines.
    virtual std::unique_ptr<BetweenServersMemo> createBetweenServersWindow() {
        return std::make_unique<BetweenServersMemo>();
    }

    // Ends the program: closing the main window, or terminating the application outright.
    virtual void closeMainWindow() = 0;
    virtual void terminateApplication() = 0;
    // Stops the process at once, with that exit status, without any further window handling.
    [[noreturn]] virtual void haltProcess(int status) = 0;
};

}  // namespace runner
