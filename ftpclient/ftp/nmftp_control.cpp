// TNMFTP: the control connection. Login is greeting, USER and (on 331) PASS; through a proxy
// the USER line names user@host, or the proxy's own login comes first. Any failure during
// login closes the connection before the failure reaches the caller. A 1yz reply (a "120"
// greeting, a "150" to MKD) is only a notice: the reply after it answers.
#include "ftpclient/ftp/nmftp.h"
#include "ftpclient/net/protocol_line.h"
#include "ftpclient/net/reply_reader.h"
#include "platform/program_folder.h"

#include <optional>
#include <utility>

namespace ftpclient {

std::string TNMFTP::RemoteDirFile;

namespace {

bool IsLoginFailure(int code) { return code >= 401 && code <= 599; }

}  // namespace

TNMFTP::ReplyBound::ReplyBound(TNMFTP& ftp) : ftp_(ftp), outer_(ftp.WaitCancelled) {
    std::optional<platform::Clock::time_point> deadline;
    if (ftp.Timeout > 0)
        deadline = ftp.replyWaitStart_.value_or(ftp.Pump().time().now()) + platform::Millis(ftp.Timeout);
    ftp.WaitCancelled = [this, deadline] {
        if (outer_ && outer_()) return true;
        if (ftp_.TimedOut) {
            ftp_.replyExpiry_ = ReplyExpiry::TransferTimeOut;
            return true;
        }
        if (!deadline || ftp_.Pump().time().now() < *deadline) return false;
        ftp_.replyExpiry_ = ReplyExpiry::ConnectionTimeOut;
        return true;
    };
}

TNMFTP::ReplyBound::~ReplyBound() {
    ftp_.WaitCancelled = std::move(outer_);
    ftp_.replyExpiry_ = ReplyExpiry::None;
}

TNMFTP::TNMFTP(platform::EventPump& pump) : TPowersock(pump) {
    Port = 21;
    LinesOnly = true;
    RemoteDirFile = platform::ProgramFolder() + "/Remote.dir";
}

TNMFTP::~TNMFTP() {
    try {
        Cancel();
        if (SocketConnected) Disconnect();
        AbortData();
    } catch (...) {
        // A destructor lets nothing out.
    }
    TransferSocket.reset();
}

std::string TNMFTP::ReadReplyLine() {
    ReplyBound bound(*this);
    lastLine_ = ReadLn();
    CheckReplyWait();
    return lastLine_;
}

void TNMFTP::CheckReplyWait() {
    const ReplyExpiry expiry = std::exchange(replyExpiry_, ReplyExpiry::None);
    if (expiry != ReplyExpiry::None) {
        // Nothing more goes to a server that stopped answering: no QUIT, the socket is closed.
        // Its replies may still come, and how many is unknown: no later command could tell
        // its own reply from them.
        const std::string text = expiry == ReplyExpiry::ConnectionTimeOut
                                     ? "No reply from the server within " + ReplyLimitText(Timeout)
                                     : TransferTimedOut;
        StatusMessage(1, text);
        CancelPending = false;
        TPowersock::Disconnect();
        throw ESockError(text);
    }
    if (!CancelPending) return;
    // The reply may still come; the next command must not take it for its own.
    FinalReplyOwed = true;
    throw EAbortError("Reply Canceled");
}

std::string TNMFTP::SkipContinuationLines(const std::string& line) {
    lastLine_ = line;
    return ReadReplyRest(line, {[this] { return ReadReplyLine(); },
                                [this](const std::string& next) { StatusMessage(1, next); },
                                {}});
}

std::string TNMFTP::Transaction(const std::string& command) {
    return AwaitFinalReply([&] { return TransferTransaction(command); });
}

std::string TNMFTP::TransferTransaction(const std::string& command) {
    std::string reply = TPowersock::Transaction(command);
    SkipContinuationLines(reply);
    return reply;
}

std::string TNMFTP::AwaitFinalReply(const std::function<std::string()>& firstReply) {
    // A server that keeps sending 1yz replies holds the command no longer than a silent one.
    std::string latest;
    WithinOneReplyWait([&] {
        latest = firstReply();
        while (IsPreliminaryReply(ReplyCodeOf(latest))) {
            latest = ReadReplyLine();
            StatusMessage(1, latest);
            ReplyText = latest;
            ReplyCode = ReplyCodeOf(latest);
            SkipContinuationLines(latest);
        }
    });
    return latest;
}

void TNMFTP::WithinOneReplyWait(const std::function<void()>& wait) {
    replyWaitStart_ = Pump().time().now();
    try {
        wait();
    } catch (...) {
        replyWaitStart_.reset();
        throw;
    }
    replyWaitStart_.reset();
}

void TNMFTP::SendLoginCommand(const std::string& command) {
    std::string reply = Transaction(command);
    if (IsLoginFailure(ReplyCode)) throw FTPException(reply);
}

void TNMFTP::Connect() {
    CancelPending = false;
    if (SocketConnected) return;
    InStream.clear();
    FinalReplyOwed = false;
    acceptedType_ = 0;  // a new session starts in the server's default type
    // Nothing of the old connection speaks for the new one: its last reply (a "421
    // Disconnected") would make every status of the new login look like a drop.
    ReplyCode = 0;
    ReplyText.clear();
    TPowersock::Connect();
    if (CancelPending) throw ESockError("Connection Canceled");
    try {
        AwaitFinalReply([this] { return SkipContinuationLines(" "); });
        if ((UserID.empty() || Password.empty()) && OnAuthenticationNeeded) {
            bool handled = false;
            OnAuthenticationNeeded(handled);
        }
        std::string user = "USER " + UserID;
        if (!Proxy.empty())
            user = ProxyType == proxyUserAfterLogin ? "USER " + UserID + "@" + Host : "USER " + ProxyUser;
        CheckCommandText(user);
        StatusMessage(1, "USER " + UserID);
        SendLoginCommand(user);
        if (ReplyCode == 331) {
            StatusMessage(1, "PASS ");
            if (!Proxy.empty() && ProxyType == proxyProxyUserLoginUser) {
                SendLoginCommand("PASS " + ProxyPassword);
                SendLoginCommand("USER " + UserID + "@" + Host);
            }
            SendLoginCommand("PASS " + Password);
        }
        if (OnConnect) {
            try {
                OnConnect(*this);
            } catch (...) {
                // A failing connect handler does not undo the login.
            }
        }
    } catch (...) {
        try {
            Disconnect();
        } catch (...) {
            // The failure that ended the login is the one the caller sees.
        }
        StatusMessage(1, "Disconnected");
        throw;
    }
}

void TNMFTP::Disconnect() {
    CancelPending = false;
    if (!SocketConnected) {
        AbortData();
        return;
    }
    TimedOut = false;
    try {
        AbortData();
        DropPendingInput();
        StatusMessage(1, "QUIT");
        std::string reply = Transaction("QUIT");
        if (ReplyCode >= 301 && ReplyCode <= 599) throw FTPException(reply);
    } catch (...) {
        TPowersock::Disconnect();
        throw;
    }
    TPowersock::Disconnect();
}

void TNMFTP::DropPendingInput() {
    if (FinalReplyOwed) AwaitOwedReply();
    if (!InStream.empty()) (void)Read(0);
}

void TNMFTP::SettleOwedReply() {
    if (!FinalReplyOwed || !SocketConnected) return;
    CancelPending = false;
    TimedOut = false;
    AwaitOwedReply();
}

// A server that never sends the reply it owes is silent like any other: the wait is the
// connection time-out, then the connection closes.
void TNMFTP::AwaitOwedReply() {
    FinalReplyOwed = false;
    WithinOneReplyWait([this] {
        std::string line = ReadReplyLine();
        StatusMessage(1, line);
        SkipContinuationLines(line);
    });
}

}  // namespace ftpclient
