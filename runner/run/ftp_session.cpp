/*
 * Keeps the watchdog in step with the client: it is stopped while an owed reply is read, then
 * armed for the next operation. When it fires, it clears LastSuccess and forces the client to time
 * out.
 */
#include "runner/run/ftp_session.h"

namespace runner {

FtpSession::FtpSession(platform::EventPump& pump, RunLog& log, RunState& state)
    : Log(log), State(state), TTimeOut(pump, [this] { TTimeOutTimer(); }), pump_(pump) {}

// Needs a client: FTP is used here without a null test.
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
    ArmWatchAfterOwedReply(intervalMs);
    // Set last, because reading the owed reply can report an error of the previous transfer, which
    // would clear the flag for this one.
    State.LastSuccess = true;
}

void FtpSession::ArmWatchAfterOwedReply(int intervalMs) {
    TTimeOut.stop();
    if (FTP) {
        try {
            FTP->SettleOwedReply();
        } catch (const std::exception&) {
            // Reported by the client; the command finds the connection closed.
        }
    }
    TTimeOut.start(platform::Millis(intervalMs));
}

void FtpSession::StopTransferWatch() { TTimeOut.stop(); }

void FtpSession::TTimeOutTimer() {
    // Stopped first, so one silence fires once.
    StopTransferWatch();
    State.LastSuccess = false;
    if (FTP) FTP->ForceTimeout();
}

ListingWatch::ListingWatch(FtpSession& session)
    : session_(session), insideTransfer_(session.TTimeOut.enabled()) {
    session_.ArmWatchAfterOwedReply(session_.TransferTimeoutMs);
}

ListingWatch::~ListingWatch() {
    if (!insideTransfer_) {
        session_.StopTransferWatch();
    } else if (!session_.TTimeOut.enabled()) {
        session_.ArmWatchAfterOwedReply(session_.TransferTimeoutMs);
    }
}

}  // namespace runner
