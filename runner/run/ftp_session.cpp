#include "runner/run/ftp_session.h"

namespace runner {

FtpSession::FtpSession(platform::EventPump& pump, RunLog& log, RunState& state)
    : Log(log), State(state), TTimeOut(pump, [this] { TTimeOutTimer(); }), pump_(pump) {}

void FtpSession::ResetFtpSettings() {
    TransferTimeoutMs = 120000;
    HostTzHours = 0;
    WildcardChar = '*';
    TransferMode = 2;
    ForceLowerCase = false;
    ForceUpperCase = false;
    FTP->Timeout = 60000;
    FTP->ServerType = ftpclient::TFtpServerType::fstAuto;
}

void FtpSession::StartTransferWatch(int intervalMs) {
    State.LastSuccess = true;
    TTimeOut.start(platform::Millis(intervalMs));
}

void FtpSession::StopTransferWatch() { TTimeOut.stop(); }

void FtpSession::TTimeOutTimer() {
    StopTransferWatch();
    State.LastSuccess = false;
    if (FTP) FTP->ForceTimeout();
}

ListingWatch::ListingWatch(FtpSession& session)
    : session_(session), insideTransfer_(session.TTimeOut.enabled()) {
    if (insideTransfer_) {
        session_.TTimeOut.restart();
    } else {
        session_.TTimeOut.start(platform::Millis(session_.TransferTimeoutMs));
    }
}

ListingWatch::~ListingWatch() {
    if (!insideTransfer_) {
        session_.StopTransferWatch();
    } else if (!session_.TTimeOut.enabled()) {
        session_.TTimeOut.start(platform::Millis(session_.TransferTimeoutMs));
    }
}

}  // namespace runner
