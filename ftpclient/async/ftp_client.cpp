#include "ftpclient/async/ftp_client.h"

namespace ftpclient {

TFtpClient::TFtpClient(platform::EventPump& pump) : TCustomFtpCli(pump) {}

bool TFtpClient::LoginAndWait() { return RunAndWait(&TCustomFtpCli::RequestLogin); }
bool TFtpClient::CwdAndWait() { return RunAndWait(&TCustomFtpCli::IssueCwd); }
bool TFtpClient::QuoteAndWait() { return RunAndWait(&TCustomFtpCli::IssueQuote); }

bool TFtpClient::RunAndWait(void (TCustomFtpCli::*request)()) {
    TimedOut_ = false;
    try {
        (this->*request)();
        return WaitUntilReady();
    } catch (...) {
        return false;
    }
}

void TFtpClient::PushDeadline() { Deadline = pump_.time().now() + platform::Millis(Timeout); }

// The steady clock never wraps, so the deadline needs no wrap-around arithmetic.
bool TFtpClient::ReplyOverdue() const { return Timeout > 0 && pump_.time().now() > Deadline; }

// The greeting is owed from the open on.
void TFtpClient::OpenControl() {
    AwaitedCommand_.clear();
    TCustomFtpCli::OpenControl();
    PushDeadline();
}

// Each command sent restarts the clock, so every reply of a sequence gets the whole limit.
void TFtpClient::SendCommand(const std::string& command) {
    TCustomFtpCli::SendCommand(command);
    AwaitedCommand_ = command.substr(0, command.find(' '));
    PushDeadline();
}

bool TFtpClient::WaitUntilReady() {
    TimedOut_ = false;
    PushDeadline();
    for (;;) {
        if (ClientState_ == fcsIdle) return RequestError_ == 0;
        const bool cancelled = WaitCancelled && WaitCancelled();
        const bool ending = cancelled || pump_.terminated();
        TimedOut_ = !ending && ReplyOverdue();
        if (ending || TimedOut_) {
            AbortRequest();
            ErrorMessage_ = cancelled ? "426 Canceled" : "426 Timeout";
            LastReplyCode_ = 426;
            return false;
        }
        // Wakes at once for a socket or a posted message; the bound only spares the processor.
        pump_.waitPass(platform::Millis(2));
    }
}

bool TFtpClient::DoProgress() {
    const bool goOn = TCustomFtpCli::DoProgress();
    if (Timeout > 0) PushDeadline();
    return goOn;
}

}  // namespace ftpclient
