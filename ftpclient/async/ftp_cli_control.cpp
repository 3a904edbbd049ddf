// The control connection: lookup, connect, the 220 greeting, reply lines cut from the
// receive buffer, the close of the connection and the abort of a request.
//   fcsResolving -> fcsConnecting -> (220) fcsConnected -> request done
#include "ftpclient/async/custom_ftp_cli.h"
#include "ftpclient/net/reply_reader.h"

#include <cstring>

namespace ftpclient {

namespace {

// Turns the control socket's events into progress of a request, from the lookup to the close.
// Received bytes gather in ReceiveBuffer until CR LF ends a line, and ClientState_ then decides
// whether the greeting handler or the current ReplyHandler gets it. Failures reach FinishRequest
// either directly or through the socket's close event. RequestFinished lets just the first of them
// count, so it has to be cleared when a step starts.
std::string SocketErrorReply(std::uint16_t error) {
    return "500 " + WSocketErrorDesc(error) + " (Winsock error #" + std::to_string(error) + ")";
}

bool StartsWithDigit(const std::string& line) { return !line.empty() && line[0] >= '0' && line[0] <= '9'; }

}  // namespace

void TCustomFtpCli::OpenControl() {
    CheckReady();
    if (ControlConnected_) throw FtpException("FTP component already connected");
    // Within a sequence the type stays as it was, so OnRequestDone reports the whole request and
    // not its opening step.
    if (!InSequence) RequestType_ = rqOpen;
    CurrentStep_ = stepOpen;
    RequestFinished = false;
    // Bytes left over from an earlier connection would otherwise be joined to the front of the new
    // greeting.
    ReceiveCount = 0;
    RequestError_ = 0;
    OpenStage_ = TFtpOpenStage::Lookup;
    OpenError_ = 0;
    SetClientState(fcsResolving);
    ControlSocket->DnsLookup(HostName);
}

// Makes a socket error look like a server reply: error 10061 gives "500 <description> (Winsock
// error #10061)" and a LastReplyCode_ of 500, while the callers pass the raw 10061 to
// FinishRequest.
void TCustomFtpCli::FailSocketStep(std::uint16_t error) {
    LastResponse_ = SocketErrorReply(error);
    LastReplyCode_ = 500;
    SetErrorMessageOnce(LastResponse_);
}

void TCustomFtpCli::HandleDnsLookupDone(std::uint16_t error) {
    // A result that comes in after AbortRequest has set the state to idle must not start a
    // connect.
    if (ClientState_ != fcsResolving) return;
    if (error != 0) {
        OpenError_ = error;
        FailSocketStep(error);
        FinishRequest(error);
        return;
    }
    ControlSocket->Addr = ControlSocket->DnsResult;
    ControlSocket->Proto = "tcp";
    ControlSocket->Port = Port;
    OpenStage_ = TFtpOpenStage::Connect;
    SetClientState(fcsConnecting);
    ControlSocket->Connect();
}

void TCustomFtpCli::HandleSessionConnected(std::uint16_t error) {
    if (error != 0) {
        OpenError_ = error;
        FailSocketStep(error);
        SequenceHandler = nullptr;
        FinishRequest(error);
        // Finishing comes before the close: if the close event runs inside this call,
        // RequestFinished is already set and nothing is reported twice. HandleSessionClosed sets
        // fcsBetweenSteps, so idle is set again afterwards.
        ControlSocket->Close();
        SetClientState(fcsIdle);
        return;
    }
    // The state stays fcsConnecting, which is what sends the next lines to HandleGreetingLine
    // until the 220 arrives.
    ControlConnected_ = true;
    OpenStage_ = TFtpOpenStage::Greeting;
}

// "220-Welcome" stores 220 but returns false because more lines follow, and "220 Ready" stores it
// and returns true. A line without a leading digit leaves LastReplyCode_ as it was.
bool TCustomFtpCli::TakeFinalReplyCode() {
    if (!StartsWithDigit(LastResponse_)) return false;
    std::int64_t code = 0;
    std::size_t after = ReadInteger(LastResponse_, 0, code);
    LastReplyCode_ = static_cast<int>(code);
    return !(after < LastResponse_.size() && LastResponse_[after] == '-');
}

// A "120 ready in n minutes" greeting is followed by the 220.
void TCustomFtpCli::HandleGreetingLine(std::uint16_t error, bool& stop) {
    DoDisplay("< " + LastResponse_);
    if (!TakeFinalReplyCode() || IsPreliminaryReply(LastReplyCode_)) return;
    if (LastReplyCode_ != 220) {
        SetErrorMessageOnce(LastResponse_);
        // The request is not finished here. With a 421 greeting, RequestError_ becomes 421,
        // HandleSessionClosed therefore sees no reply owed, and it finishes the request with that
        // 421.
        RequestError_ = LastReplyCode_;
        stop = true;
        ControlSocket->Close();
        return;
    }
    SetClientState(fcsConnected);
    if (OnSessionConnected) OnSessionConnected(*this, error);
    FinishRequest(0);
}

// A line that fills the whole buffer without its line end closes the connection.
void TCustomFtpCli::HandleControlData(std::uint16_t error) {
    // Appends behind an unfinished line. With 100 bytes waiting, at most 3996 more are read, and
    // the array's one extra byte always has room for the terminating NUL.
    int got = ControlSocket->Receive(ReceiveBuffer.data() + ReceiveCount,
                                     static_cast<int>(ReceiveBufferSize - ReceiveCount));
    if (got == 0) {
        ControlSocket->Close();
        return;
    }
    if (got < 0) return;
    ReceiveCount += static_cast<std::size_t>(got);
    ReceiveBuffer[ReceiveCount] = '\0';
    for (;;) {
        const char* start = ReceiveBuffer.data();
        const char* end = static_cast<const char*>(memmem(start, ReceiveCount, "\r\n", 2));
        if (!end) {
            if (ReceiveCount == ReceiveBufferSize) RefuseOverlongReply();
            return;
        }
        const std::size_t length = static_cast<std::size_t>(end - start);
        LastResponse_.assign(start, length);
        // The line leaves the buffer before any handler runs, as a handler may close the
        // connection or start the next step. For "220 Hi" CR LF "331", 11 bytes, length is 6,
        // ReceiveCount drops to 3 and "331" moves to the front.
        ReceiveCount -= length + 2;
        std::memmove(ReceiveBuffer.data(), end + 2, ReceiveCount);
        ReceiveBuffer[ReceiveCount] = '\0';
        if (OnResponse) OnResponse(*this);
        switch (ClientState_) {
        case fcsConnecting: {
            bool stop = false;
            HandleGreetingLine(error, stop);
            if (stop) return;
            break;
        }
        case fcsAwaitingReply:
            if (!ReplyHandler) throw FtpException("Program error: FNext is nil");
            (this->*ReplyHandler)();
            break;
        default:
            DoDisplay("< " + LastResponse_);
            break;
        }
    }
}

// RequestError_ is not set here, so a close while a reply is owed still ends the request with an
// error code, and this text stays as ErrorMessage_ because the first message wins.
void TCustomFtpCli::RefuseOverlongReply() {
    const std::string text = OverlongReplyText(std::string_view(ReceiveBuffer.data(), ReceiveCount), ReceiveBufferSize);
    ReceiveCount = 0;
    DoDisplay("! " + text);
    SetErrorMessageOnce(text);
    ControlSocket->Close();
}

// A close while a reply was still owed ends the request as a failure; a close that QUIT asked
// for, or an abort, ends it as the sequencer says.
void TCustomFtpCli::HandleSessionClosed(std::uint16_t error) {
    // Has to be worked out before the state changes below, which would hide that a reply was
    // awaited. With a reply owed, a close error of 0 becomes 421 and any other close error is
    // kept.
    const bool replyOwed = !RequestFinished && CurrentStep_ != stepQuit && RequestError_ == 0 &&
                           (ClientState_ == fcsAwaitingReply || ClientState_ == fcsConnecting);
    if (ControlConnected_) {
        ControlConnected_ = false;
        if (ClientState_ != fcsAborting) SetClientState(fcsClosed);
        if (OnSessionClosed) OnSessionClosed(*this, error);
    }
    if (replyOwed) {
        RequestError_ = error != 0 ? error : 421;
        SetErrorMessageOnce("421 Connection closed by the server");
    }
    if (ClientState_ != fcsAborting) SetClientState(fcsBetweenSteps);
    FinishRequest(RequestError_);
}

void TCustomFtpCli::CloseControlAfterQuit() { ControlSocket->Close(); }

// Needs a 221 before the socket is closed. As CurrentStep_ is stepQuit, HandleSessionClosed does
// not take that close for a lost reply.
void TCustomFtpCli::IssueQuit() {
    CurrentStep_ = stepQuit;
    ExecuteStep(rqQuit, "QUIT", &TCustomFtpCli::CloseControlAfterQuit, {221});
}

void TCustomFtpCli::AbortRequest() {
    // Set first, so that a close event raised below does not replace the state with fcsClosed or
    // fcsBetweenSteps.
    SetClientState(fcsAborting);
    ControlSocket->CancelDnsLookup();
    if (ControlSocket->State() != TSocketState::wsClosed) ControlSocket->Close();
    CloseDataSocket();
    CloseLocalFile();
    ControlConnected_ = false;
    SetClientState(fcsIdle);
}

}  // namespace ftpclient
