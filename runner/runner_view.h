#pragma once
// What the runner needs of its windows. The Qt back end shows real windows; the headless
// back end has none: message boxes take their default button with a line on stderr.
#include <string>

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

    // Ends the program: closing the main window, or terminating the application outright.
    virtual void closeMainWindow() = 0;
    virtual void terminateApplication() = 0;
    // Stops the process at once, without any further window handling.
    [[noreturn]] virtual void haltProcess() = 0;
};

}  // namespace runner
