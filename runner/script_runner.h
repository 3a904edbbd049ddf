#pragma once
// The runner's main window without its widgets: the run's state, the log writer, the three
// lifecycle timers and the interpreter. Windows come from a RunnerView back end.
#include "platform/event_pump.h"
#include "platform/timer.h"
#include "runner/command_line.h"
#include "runner/runner_view.h"
#include "runner/script/includes.h"
#include "runner/script/parser.h"
#include "runner/script/text_variables.h"

#include <deque>
#include <string>
#include <vector>

namespace runner {

class ScriptRunner {
public:
    static constexpr std::size_t kLogViewLines = 400;

    ScriptRunner(TRunnerCommandLine commandLine, RunnerView& view,
                 platform::EventPump& pump = platform::EventPump::instance());
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Appends one line to the log file (unless logging is off) and to the log view.
    void WriteLog(const std::string& message);
    // The lines the log view holds: at most the last 400.
    const std::deque<std::string>& logView() const { return logView_; }

    // Runs the prepared lines; raises when an error escapes a command while error dialogs are on.
    void ExecuteScript(const std::vector<std::string>& lines);

    // Lifecycle handlers, public so that tests can drive them.
    void StartaTimer();
    void HaltaTimer();
    void HoldupTimer();
    void CloseRunner();
    void FormCloseQuery();

    const TRunnerCommandLine& commandLine() const { return commandLine_; }
    RunnerView& view() { return view_; }
    platform::EventPump& pump() { return pump_; }

    platform::Timer Starta;
    platform::Timer Halta;
    platform::Timer Holdup;

    // Run state read and changed by the command bodies.
    bool CancelRequested = false;
    bool RunFinished = false;
    bool QuietDisconnect = false;
    bool LastSuccess = true;
    bool ErrorDialogsOn = true;
    bool TransferDialogsOn = false;
    bool LoggingOff = false;
    bool Dialled = false;
    bool HideFormByScript = false;  // a script hid the window and did not show it again
    std::string LogPath;
    std::string ScriptPath;
    std::string ScriptFileName;
    std::string LocalDirectory;

    // The script's variables; the numeric values live in the evaluator.
    TParser Numbers;
    TScriptVariables Variables{Numbers};
    // Where "#INCLUDE" looks for its files, and what it added at run time.
    IncludeSearch includeSearch() const;
    IncludeTally RunTimeIncludes;

    // Settings that the interpreter's set-up gives and commands change.
    int TransferTimeoutMs = 120000;
    int FtpTimeoutMs = 60000;

private:
    void RunScriptFile();
    void HandleUncaughtError(const std::string& message);
    void WriteFrameLines(const std::vector<std::string>& lines);
    void AppendToLogFile(const std::string& message);
    void AddToLogView(const std::string& message);

    TRunnerCommandLine commandLine_;
    RunnerView& view_;
    platform::EventPump& pump_;
    std::deque<std::string> logView_;
    bool logFileWarned_ = false;
};

}  // namespace runner
