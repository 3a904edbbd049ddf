#include "runner/run/script_runner.h"

#include "platform/cancel_signals.h"
#include "platform/date_time.h"
#include "platform/program_folder.h"
#include "runner/run/log_text.h"
#include "runner/run/run_wait.h"
#include "runner/script/built_in_variables.h"
#include "runner/script/file_names.h"
#include "runner/script/includes.h"
#include "runner/script/scramble.h"
#include "runner/script/script_file.h"

#include <unistd.h>

#include <cstdio>

namespace runner {

namespace {

// "LOCAL-CD" changes the current directory; the log stays where it began.
std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    return platform::CurrentDirectory() + "/" + path;
}

}  // namespace

ScriptRunner::ScriptRunner(TRunnerCommandLine commandLine, RunnerView& view, LineLoop lineLoop,
                           platform::EventPump& pump)
    : Starta(platform::Millis(100), pump),
      Halta(platform::Millis(1000), pump),
      Holdup(platform::Millis(30000), pump),
      SendEnter(platform::Millis(1000), pump),
      frmDialUp(view, pump, [this] { return State.CancelRequested || platform::CancelSignalled(); },
                [this] { return DialCallLimit(); }),
      Log(view),
      TextFiles([this](int fd, short events) { return WaitReady(State, pump_, fd, events); }),
      Session(pump, Log, State),
      commandLine_(std::move(commandLine)),
      lineLoop_(std::move(lineLoop)),
      view_(view),
      pump_(pump),
      cancelSignalPoll_(platform::Millis(100), pump) {
    LocalDirectory = platform::CurrentDirectory();
    if (commandLine_.hidden()) view_.hideApplication();
    Numbers.OnParserError = [this](TParser&, const ScriptError& error) { Log.WriteLog(NumbersParserErrorLine(error)); };
    Starta.onTimer([this] { StartaTimer(); });
    Halta.onTimer([this] { HaltaTimer(); });
    Holdup.onTimer([this] { HoldupTimer(); });
    SendEnter.onTimer([this] { SendEnterTimer(); });
    CreateFtpClient();
    cancelSignalPoll_.onTimer([this] { PollCancelSignal(); });
    cancelSignalPoll_.setEnabled(true);
    Starta.setEnabled(true);
}

ScriptRunner::~ScriptRunner() { FreeFtpClient(); }

platform::Millis ScriptRunner::DialCallLimit() const {
    // The connection time-out; a call to the system is bounded even when that is off.
    const int timeoutMs = Session.FTP ? Session.FTP->Timeout : 0;
    return platform::Millis(timeoutMs > 0 ? timeoutMs : 60000);
}

void ScriptRunner::StartaTimer() {
    Starta.setEnabled(false);
    runInProgress_ = true;
    State.CancelRequested = false;
    State.QuietDisconnect = false;
    Log.LoggingOff = false;

    // The script's path is a path as the file system takes it: a "\" in it is part of a name.
    const std::string parameter1 = commandLine_.scriptPath();
    // Without a script there is no folder to log beside ("/hide" first would log at the root):
    // the run shows its lines but writes no file, and says so where cron sees it.
    if (commandLine_.namesScript()) {
        Log.LogPath = AbsolutePath(ChangeSystemFileExt(parameter1, ".History.txt"));
        unlink(Log.LogPath.c_str());
    } else {
        Log.LogPath.clear();
        std::fprintf(stderr, "halcrest: no script given (its path must be the first parameter); no log written\n");
    }
    Log.ClearView();
    ScriptFileName = ExtractSystemFileName(parameter1);
    ScriptPath = parameter1;

    Log.WriteLog("**** " + platform::NowText() + ": Start script " + ScriptFileName + " ** (V:3.20) **");
    Log.WriteLog("");
    RunScriptFile();
    outcome_.cancelSignal = platform::CancelSignalNumber();
    WriteFrameLines({"", "**** " + platform::NowText() + ": End script " + ScriptFileName + " ****", ""});
    outcome_.reachedEndLine = true;

    if (!commandLine_.hidden() && State.HideFormByScript) {
        State.HideFormByScript = false;
        view_.restoreApplication();
        pump_.processPass();
        pump_.processPass();
    }
    runInProgress_ = false;
    Halta.setEnabled(true);
}

void ScriptRunner::RunScriptFile() {
    try {
        std::vector<std::string> lines = memoryLines_ ? *memoryLines_ : LoadScriptFile(ScriptPath);
        ExpandIncludes(lines, includeSearch());
        UnscrambleScriptLines(lines, 0);
        State.RunFinished = false;
        ExecuteScript(lines);
        State.RunFinished = true;
    } catch (const std::exception& error) {
        HandleUncaughtError(error.what());
    } catch (...) {
        HandleUncaughtError("Unknown error");
    }
}

void ScriptRunner::ExecuteScript(const std::vector<std::string>& script) {
    ScriptWindows.forgetAll();
    std::vector<std::string> parameters;
    for (int n = 1; n <= commandLine_.parameterCount(); ++n) parameters.push_back(commandLine_.parameter(n));
    const auto isSwitch = [](const std::string& parameter) { return ClassifySwitch(parameter) != rswNone; };
    CreateBuiltInVariables(Variables, {platform::ProgramFolder(), Log.LogPath, platform::CurrentDirectory(), parameters,
                                       isSwitch, platform::LocalDateTime::Now()});
    Session.ResetFtpSettings();
    lineLoop_(*this, script);
}

std::string ScriptRunner::ScriptCaption() const { return ExtractFileName(commandLine_.scriptPath()); }

void ScriptRunner::SendEnterTimer() {
    SendEnter.setEnabled(false);
    view_.pressEnterOn(ScriptCaption());
}

IncludeSearch ScriptRunner::includeSearch() const {
    return {platform::ProgramFolder(), ScriptPath, commandLine_.parameterCount()};
}

void ScriptRunner::HandleUncaughtError(const std::string& message) {
    State.RunFinished = true;
    outcome_.errorPath = true;
    Holdup.setEnabled(true);
    Log.WriteLog("Error: " + LogText(message));
    State.QuietDisconnect = true;
    if (Session.FTP && Session.FTP->IsConnected()) {
        try {
            Session.FTP->Disconnect();
        } catch (...) {
            Holdup.setEnabled(false);
        }
    }
    State.QuietDisconnect = false;
    if (State.Dialled) frmDialUp.HangUp();
}

void ScriptRunner::WriteFrameLines(const std::vector<std::string>& lines) {
    for (const auto& line : lines) Log.WriteLog(line);
}

void ScriptRunner::HaltaTimer() {
    Halta.setEnabled(false);
    pump_.time().sleep(platform::Millis(1000));
    CloseRunner();
}

void ScriptRunner::CloseRunner() {
    // Closing frees the FTP client, unless the run still works with it (Cancel closes early).
    // A logout that hangs is cut short by the guard timer.
    if (!runInProgress_) {
        if (Session.FTP && Session.FTP->IsConnected()) Holdup.setEnabled(true);
        FreeFtpClient();
    }
    if (commandLine_.hidden()) {
        view_.terminateApplication();
    } else {
        CloseRequested();
        view_.closeMainWindow();
    }
}

// Closing is always allowed. During the run it is the Cancel button: the run stops before its
// next line and the program ends once the run has returned. Outside the run nothing needs the
// pump any more, so every wait gives up.
void ScriptRunner::CloseRequested() {
    State.QuietDisconnect = true;
    if (!runInProgress_) {
        pump_.terminate();
    } else if (!State.CancelRequested) {
        Cancel();
    }
}

void ScriptRunner::HoldupTimer() {
    if (State.Dialled) frmDialUp.HangUp();
    view_.haltProcess(ExitStatus());
}

int ScriptRunner::ExitStatus() const {
    RunOutcome outcome = outcome_;
    outcome.scriptNamed = commandLine_.namesScript();
    // A signal after the end line cancels nothing: the run had ended.
    if (!outcome.reachedEndLine) outcome.cancelSignal = platform::CancelSignalNumber();
    return ExitStatusOf(outcome);
}

}  // namespace runner
