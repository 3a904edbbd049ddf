// The runner's FTP client and its event handlers. They run inside the client's blocking calls
// and change only the log, LastSuccess, the transfer window and the watchdog; they call the
// client back only through Disconnect (the server closed the connection).
#include "platform/date_time.h"
#include "runner/run/ftp_event_lines.h"
#include "runner/run/run_wait.h"
#include "runner/run/script_runner.h"

namespace runner {

// The handlers capture the runner and several read Session.FTP, so the client is stored there
// before any handler can run, and the runner must outlive it.
void ScriptRunner::CreateFtpClient() {
    Session.FTP = std::make_unique<ftpclient::TNMFTP>(pump_);
    ftpclient::TNMFTP& ftp = *Session.FTP;
    ftp.Port = 21;
    ftp.ReportLevel = 2;
    ftp.OnStatus = [this](ftpclient::TPowersock&, const std::string& status) { FTPStatus(status); };
    ftp.OnConnect = [this](ftpclient::TPowersock&) { FTPConnect(); };
    ftp.OnHostResolved = [this](ftpclient::TPowersock&) { FTPHostResolved(); };
    ftp.OnInvalidHost = [this](bool& handled) { FTPInvalidHost(handled); };
    ftp.OnConnectionFailed = [this](ftpclient::TPowersock&) { FTPConnectionFailed(); };
    ftp.OnAuthenticationNeeded = [this](bool& handled) { FTPAuthenticationNeeded(handled); };
    ftp.OnAuthenticationFailed = [this](bool& handled) { FTPAuthenticationFailed(handled); };
    ftp.OnConnectionRequired = [this](bool& handled) { FTPConnectionRequired(handled); };
    ftp.OnDisconnect = [this](ftpclient::TPowersock&) { FTPDisconnect(); };
    ftp.OnError = [this](ftpclient::TPowersock&, std::uint16_t number, const std::string& message) {
        FTPError(number, message);
    };
    ftp.OnFailure = [this](bool& handled, ftpclient::TCmdType type) { FTPFailure(handled, type); };
    ftp.OnTransactionStart = [this](ftpclient::TPowersock&) { FTPTransactionStart(); };
    ftp.OnTransactionStop = [this](ftpclient::TPowersock&) { FTPTransactionStop(); };
    ftp.OnPacketRecvd = [this](ftpclient::TPowersock&) { FTPPacketRecvd(); };
    ftp.OnPacketSent = [this](ftpclient::TPowersock&) { FTPPacketSent(); };
    // Cancel, SIGINT and SIGTERM end every wait of the client, not only a running transfer.
    ftp.WaitCancelled = [this] { return WaitInterrupted(State, pump_); };
}

void ScriptRunner::FreeFtpClient() {
    // Set before the logout, so that the closing connection is not reported as ended by the peer.
    State.QuietDisconnect = true;
    Session.TTimeOut.stop();
    // Session.FTP is null from here on, and a second call finds nothing to do. FTPStatus and
    // FTPFailure read through that pointer, which is one more reason to detach them before the
    // logout.
    std::unique_ptr<ftpclient::TNMFTP> client = std::move(Session.FTP);
    if (!client) return;
    // The run is over: what the logout reports reaches nobody.
    client->OnStatus = nullptr;
    client->OnDisconnect = nullptr;
    client->OnError = nullptr;
    client->OnFailure = nullptr;
    client->OnTransactionStop = nullptr;
    // After a cancel the logout still says QUIT, but a server that may be busy with what was
    // cancelled gets only a moment to answer.
    if (WaitInterrupted(State, pump_)) {
        const auto deadline = pump_.time().now() + kCancelledLogout;
        // Replaces the test set in CreateFtpClient, which is already true after a cancel and would
        // end the logout's waits at once. The new one turns true only at the deadline.
        client->WaitCancelled = [&pump = pump_, deadline] { return pump.time().now() >= deadline; };
    }
    try {
        client.reset();  // logs out when still connected
    } catch (...) {
    }
}

// Statuses that arrive after the program has terminated or the run has finished are dropped whole.
// Otherwise a status counts as a sign of life and restarts the watchdog, but only an armed one: a
// status between transfers must not start it.
void ScriptRunner::FTPStatus(const std::string& status) {
    if (pump_.terminated() || State.RunFinished) return;
    if (Session.TTimeOut.enabled()) Session.TTimeOut.restart();
    StatusReport report = ReportStatus(status, State.QuietDisconnect, Session.FTP->ReplyCode);
    for (const std::string& line : report.lines) Log.WriteLog(line);
    // The report can only clear the flag. A harmless later status does not bring back a success
    // that was lost.
    if (report.clearsLastSuccess) State.LastSuccess = false;
}

void ScriptRunner::FTPConnect() { Log.WriteLog("   ---> " + platform::NowText() + ": Connected to " + Session.FTP->Host); }

void ScriptRunner::FTPHostResolved() { Log.WriteLog("   ---> Resolving host " + Session.FTP->Host); }

void ScriptRunner::FTPInvalidHost(bool& handled) {
    Log.WriteLog("   ---> Host " + Session.FTP->Host + " invalid!");
    handled = false;
}

void ScriptRunner::FTPConnectionFailed() { Log.WriteLog("   ---> Connection to " + Session.FTP->Host + " Failed!"); }

// handled turns true only when the user confirmed the window. The window edits copies, so after
// Cancel, or an exception from the view, the client keeps its old user name and password.
void ScriptRunner::FTPAuthenticationNeeded(bool& handled) {
    handled = false;
    try {
        view_.beep();
        std::string user = Session.FTP->UserID;
        std::string password = Session.FTP->Password;
        switch (view_.askPassword(user, password)) {
        case RunnerView::PasswordAnswer::Ok:
            Session.FTP->UserID = user;
            Session.FTP->Password = password;
            handled = true;
            break;
        case RunnerView::PasswordAnswer::Cancel:
            break;
        case RunnerView::PasswordAnswer::NoWindow:
            Log.WriteLog("   ---> User name or password missing, and no window to ask for them");
            break;
        }
    } catch (...) {
        // The login goes on with what it has.
    }
}

void ScriptRunner::FTPAuthenticationFailed(bool& handled) {
    Log.WriteLog("   ---> Authentication to " + Session.FTP->Host + " Failed!");
    handled = false;
}

void ScriptRunner::FTPConnectionRequired(bool& handled) { handled = false; }

// A disconnect that the runner asked for ends here without a line. For one that came from the
// other side, the client's own Disconnect follows, and its exceptions are swallowed because this
// runs inside one of the client's calls.
void ScriptRunner::FTPDisconnect() {
    if (pump_.terminated() || State.QuietDisconnect) return;
    Log.WriteLog("   ---> Disconnected by peer!");
    Log.WriteLog("   ---> FTP connection closed!");
    try {
        Session.FTP->Disconnect();
    } catch (...) {
    }
}

// Error 530 clears LastSuccess, as a "530-" status text does in FTPStatus. Other errors are logged
// without touching the flag.
void ScriptRunner::FTPError(std::uint16_t errorNumber, const std::string& message) {
    if (errorNumber == 10038) return;
    Log.WriteLog("   ---> Error " + std::to_string(errorNumber) + " - Message: " + message);
    if (errorNumber == 530) State.LastSuccess = false;
}

void ScriptRunner::FTPFailure(bool& handled, ftpclient::TCmdType type) {
    for (const std::string& line : ReportFailure(type, State.QuietDisconnect, Session.FTP->ReplyCode)) Log.WriteLog(line);
    handled = false;
}

// Sets the zero point for the progress display: ShowPacketProgress measures elapsed time from this
// tick.
void ScriptRunner::FTPTransactionStart() {
    Log.WriteLog("   ---> Starting transaction...");
    Session.TransferredBytes = 0;
    Session.TransferStartTick = pump_.time().now();
}

void ScriptRunner::FTPTransactionStop() {
    Log.WriteLog("   ---> Transaction finished...");
    // The window may never have been opened, for example when the transfer dialogs are off or no
    // file name was set.
    if (view_.transferWindowVisible()) view_.hideTransferWindow();
}

void ScriptRunner::FTPPacketRecvd() { ShowPacketProgress(Session.FTP->BytesReceived(), " bytes received..."); }

void ScriptRunner::FTPPacketSent() { ShowPacketProgress(Session.FTP->BytesSent(), " bytes sent..."); }

// Runs for each packet event in either direction, with the client's byte count so far. The first
// packet of a named transfer opens the window and the later ones update it, so a transfer that
// comes in one packet shows no figures there. The status text is set in both cases, even with the
// dialogs off.
void ScriptRunner::ShowPacketProgress(std::int64_t count, const char* what) {
    if (State.TransferDialogsOn) {
        if (!view_.transferWindowVisible()) {
            // Without a file name there is nothing to head the window with, so it stays closed and
            // only the status text moves.
            if (!Session.FTP->TransferFileName.empty()) {
                transferProgress_.show(Session.FTP->TransferFileName);
                view_.showTransferWindow(transferProgress_.labels());
            }
        } else {
            // In whole milliseconds since FTPTransactionStart; a packet within the first
            // millisecond gives 0.
            auto elapsed = std::chrono::duration_cast<platform::Millis>(pump_.time().now() - Session.TransferStartTick);
            transferProgress_.update(count, elapsed.count(), Session.FTP->ExpectedSize);
            Session.TransferredBytes = transferProgress_.transferredBytes();
            view_.updateTransferWindow(transferProgress_.labels());
        }
    }
    view_.setStatusText(std::to_string(count) + what);
    // Each packet grants a full new interval, so the watchdog measures silence and not the length
    // of a transfer. With 120000 ms, a transfer of an hour goes on as long as no gap reaches two
    // minutes.
    if (Session.TTimeOut.enabled()) Session.TTimeOut.restart();
}

}  // namespace runner
