#pragma once
// The runner's main window without its widgets: it owns the run's parts (log, flags, FTP
// session, variables, mail, zip list, text files, windows), the three lifecycle timers, the FTP
// client's event handlers and the Cancel button, and hands each run to the commands' line
// loop. Windows come from a RunnerView back end.
#include "ftpclient/ftp/nmftp.h"
#include "platform/event_pump.h"
#include "platform/timer.h"
#include "runner/local/local_programs.h"
#include "runner/local/text_file_slots.h"
#include "runner/mail/mail_state.h"
#include "runner/run/dial_up.h"
#include "runner/run/ftp_session.h"
#include "runner/run/program_arguments.h"
#include "runner/run/run_log.h"
#include "runner/run/run_state.h"
#include "runner/run/run_status.h"
#include "runner/run/runner_view.h"
#include "runner/run/transfer_progress.h"
#include "runner/script/includes.h"
#include "runner/script/parser.h"
#include "runner/script/text_variables.h"
#include "runner/system/script_windows.h"
#include "runner/zip/zip_file_list.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace runner {

class ScriptRunner;

// The commands' line loop, which the program entry hands over: the run itself knows no command.
using LineLoop = std::function<void(ScriptRunner&, const std::vector<std::string>&)>;

class ScriptRunner {
public:
    ScriptRunner(TRunnerCommandLine commandLine, RunnerView& view, LineLoop lineLoop,
                 platform::EventPump& pump = platform::EventPump::instance());
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Lines to run in place of the script file's (a redistributable executable carries its own).
    void UseScriptLines(std::vector<std::string> lines) { memoryLines_ = std::move(lines); }

    // Sets up the built-in variables and FTP settings, then hands the lines to the line loop;
    // raises when an error escapes a command while error dialogs are on.
    void ExecuteScript(const std::vector<std::string>& lines);

    // Lifecycle handlers, public so that tests can drive them.
    void StartaTimer();
    void HaltaTimer();
    void HoldupTimer();
    void CloseRunner();
    void CloseRequested();
    // The process's exit status for the run as it ended so far (see run_status.h).
    int ExitStatus() const;

    // The Cancel button; SIGINT and SIGTERM press it in a run without a window.
    void Cancel();
    // Waits while the pump runs, until the seconds passed, the run is cancelled or the
    // application ends.
    void PauseSeconds(int seconds);

    const TRunnerCommandLine& commandLine() const { return commandLine_; }
    RunnerView& view() { return view_; }
    platform::EventPump& pump() { return pump_; }

    platform::Timer Starta;
    platform::Timer Halta;
    platform::Timer Holdup;
    // Presses Enter on the box of a "MESSAGE " with seconds.
    platform::Timer SendEnter;
    void SendEnterTimer();
    // The caption of the script's message boxes: the script file's name.
    std::string ScriptCaption() const;
    // The script's ten windows.
    ScriptWindowSlots ScriptWindows;
    // The dial-up window, and the copies of the dial-up variables that "DIAL" takes.
    TfrmDialUp frmDialUp;
    std::string DialEntry, DialUser, DialPassword;

    // The run log, and the flags that the command bodies read and change.
    RunLog Log;
    RunState State;
    std::string ScriptPath;
    std::string ScriptFileName;
    std::string LocalDirectory;

    // The script's variables; the numeric values live in the evaluator.
    TParser Numbers;
    TScriptVariables Variables{Numbers};
    // Where "#INCLUDE" looks for its files, and what it added at run time.
    IncludeSearch includeSearch() const;
    IncludeTally RunTimeIncludes;
    // What the mail commands collected for the next "SENDEMAIL".
    MailState Mail;
    // The files and masks of the next "ZIP".
    ZipFileMasks ZipFileList;

    // The text-file commands' numbered slots, and the program starter of "LOCAL-EXEC".
    TextFileSlots TextFiles;
    LocalPrograms Programs;

    // The FTP client, its watchdog and settings.
    FtpSession Session;

    // Handlers of the FTP client's events.
    void FTPStatus(const std::string& status);
    void FTPConnect();
    void FTPHostResolved();
    void FTPInvalidHost(bool& handled);
    void FTPConnectionFailed();
    void FTPAuthenticationNeeded(bool& handled);
    void FTPAuthenticationFailed(bool& handled);
    void FTPConnectionRequired(bool& handled);
    void FTPDisconnect();
    void FTPError(std::uint16_t errorNumber, const std::string& message);
    void FTPFailure(bool& handled, ftpclient::TCmdType type);
    void FTPTransactionStart();
    void FTPTransactionStop();
    void FTPPacketRecvd();
    void FTPPacketSent();

private:
    void RunScriptFile();
    void HandleUncaughtError(const std::string& message);
    void WriteFrameLines(const std::vector<std::string>& lines);
    void CreateFtpClient();
    void FreeFtpClient();
    void ShowPacketProgress(std::int64_t count, const char* what);
    void PollCancelSignal();
    platform::Millis DialCallLimit() const;

    TRunnerCommandLine commandLine_;
    LineLoop lineLoop_;
    std::optional<std::vector<std::string>> memoryLines_;
    RunnerView& view_;
    platform::EventPump& pump_;
    bool runInProgress_ = false;
    RunOutcome outcome_;
    TransferProgress transferProgress_;
    platform::Timer cancelSignalPoll_;
};

}  // namespace runner
