#pragma once
// The run log: every line goes to the file beside the script (opened, appended and closed per
// line, so other programs can read it during the run) and to the 400-line log view.
#include "runner/run/runner_view.h"

#include <cstddef>
#include <deque>
#include <string>

namespace runner {

class RunLog {
public:
    static constexpr std::size_t kLogViewLines = 400;

    explicit RunLog(RunnerView& view) : view_(view) {}

    // Appends one line to the log file (unless logging is off or there is none) and to the log
    // view; a CR or LF in the text is shown as \x0D or \x0A.
    void WriteLog(const std::string& text);
    // The lines the log view holds: at most the last 400.
    const std::deque<std::string>& logView() const { return logView_; }
    // Empties the log view for a new run.
    void ClearView();

    // Empty: no log file (a run without a script). A path as the file system takes it.
    std::string LogPath;
    bool LoggingOff = false;

private:
    void AppendToLogFile(const std::string& message);
    void AddToLogView(const std::string& message);

    RunnerView& view_;
    std::deque<std::string> logView_;
    bool logFileWarned_ = false;
};

}  // namespace runner
