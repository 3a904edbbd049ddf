// The client's frame: creation, its state, commands going out, trace lines and the end of
// every request, which is posted so that OnRequestDone never fires inside the starting call.
#include "ftpclient/async/custom_ftp_cli.h"

#include "ftpclient/net/protocol_line.h"
#include "ftpclient/net/sock_errors.h"

namespace ftpclient {

TCustomFtpCli::TCustomFtpCli(platform::EventPump& pump)
    : pump_(pump),
      MessageWindow(std::make_unique<TMessageWindow>(pump)),
      ControlSocket(std::make_unique<TWSocket>(pump)),
      DataSocket(std::make_unique<TWSocket>(pump)) {
    MessageWindow->SetHandler([this](int message, std::intptr_t wParam, std::intptr_t) { HandleMessage(message, wParam); });
    ControlSocket->OnDnsLookupDone = [this](TWSocket&, std::uint16_t error) { HandleDnsLookupDone(error); };
    ControlSocket->OnSessionConnected = [this](TWSocket&, std::uint16_t error) { HandleSessionConnected(error); };
    ControlSocket->OnDataAvailable = [this](TWSocket&, std::uint16_t error) { HandleControlData(error); };
    ControlSocket->OnSessionClosed = [this](TWSocket&, std::uint16_t error) { HandleSessionClosed(error); };
}

// The sockets close without events and without QUIT; queued messages to the window are dropped.
TCustomFtpCli::~TCustomFtpCli() {
    ControlSocket->OnSessionClosed = nullptr;
    DataSocket->OnSessionClosed = nullptr;
}

TFtpShareMode TCustomFtpCli::ShareMode() const {
    switch (ShareFlags) {
    case 0: return ftpShareCompat;
    case 32: return ftpShareDenyWrite;
    case 48: return ftpShareDenyRead;
    case 64: return ftpShareDenyNone;
    default: return ftpShareExclusive;
    }
}

void TCustomFtpCli::SetShareMode(TFtpShareMode mode) {
    switch (mode) {
    case ftpShareCompat: ShareFlags = 0; break;
    case ftpShareDenyWrite: ShareFlags = 32; break;
    case ftpShareDenyRead: ShareFlags = 48; break;
    case ftpShareDenyNone: ShareFlags = 64; break;
    default: ShareFlags = 16; break;
    }
}

void TCustomFtpCli::SetClientState(TFtpCliState state) {
    if (state == ClientState_) return;
    ClientState_ = state;
    if (OnStateChange) OnStateChange(*this);
}

void TCustomFtpCli::SetErrorMessageOnce(const std::string& text) {
    if (ErrorMessage_.empty()) ErrorMessage_ = text;
}

void TCustomFtpCli::CheckReady() const {
    if (ClientState_ != fcsIdle && ClientState_ != fcsBetweenSteps) throw FtpException("FTP component not ready");
}

// A command that holds CR, LF or NUL is refused before anything is sent or changed.
void TCustomFtpCli::SendCommand(const std::string& command) {
    std::string text = command;
    if (OnCommand) OnCommand(*this, text);
    std::string line;
    try {
        line = FormatCommandLine(text);
    } catch (const ESockError& error) {
        throw FtpException(error.what());
    }
    DoDisplay("> " + text);
    if (ControlSocket->State() == TSocketState::wsConnected) ControlSocket->SendStr(line);
}

void TCustomFtpCli::DoDisplay(const std::string& text) {
    std::string message = text;
    if (OnDisplay) OnDisplay(*this, message);
}

void TCustomFtpCli::DoDisplayFile(const std::string& text) {
    std::string message = text;
    if (OnDisplayFile) OnDisplayFile(*this, message);
}

void TCustomFtpCli::DoReadyToTransmit(bool& cancel) {
    if (OnReadyToTransmit) OnReadyToTransmit(*this, cancel);
}

void TCustomFtpCli::FinishRequest(int code) {
    if (RequestFinished) return;
    RequestFinished = true;
    if (code == 0 && SequenceHandler) {
        if (ClientState_ != fcsAborting) SetClientState(fcsBetweenSteps);
        try {
            (this->*SequenceHandler)();
        } catch (const std::exception& error) {
            // A step that cannot start (an empty user name, a lost connection) ends the
            // sequence here instead of leaving it waiting for a reply that never comes.
            SetErrorMessageOnce(error.what());
            RequestError_ = 500;
            RequestFinished = false;
            FinishRequest(500);
        }
        return;
    }
    // The request is over: nothing of it may run on when a later request succeeds.
    SequenceHandler = nullptr;
    PendingSteps.clear();
    SetClientState(fcsIdle);
    CloseDataSocket();
    CloseLocalFile();
    if (InSequence && SavedReplyCode >= 0) {
        LastResponse_ = SavedResponse;
        LastReplyCode_ = SavedReplyCode;
    }
    InSequence = false;
    MessageWindow->Post(WM_FTP_REQUEST_DONE, static_cast<std::uint16_t>(code));
}

void TCustomFtpCli::HandleMessage(int message, std::intptr_t wParam) {
    if (message == WM_FTP_REQUEST_DONE) {
        if (OnRequestDone) OnRequestDone(*this, RequestType_, static_cast<std::uint16_t>(wParam));
    } else if (message == WM_FTP_SEND_DATA) {
        DataStartTick = pump_.time().now();
        SendNextBlock(0);
    }
}

void TCustomFtpCli::CloseDataSocket() {
    if (DataSocket->State() != TSocketState::wsClosed) DataSocket->Close();
}

void TCustomFtpCli::CloseLocalFile() { LocalFileStream.Close(); }

}  // namespace ftpclient
