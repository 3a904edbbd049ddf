// TPowersock: sending buffers and text lines, reading counts and lines, and the
// request/reply exchange.
#include "ftpclient/net/protocol_line.h"
#include "ftpclient/net/psock.h"
#include "ftpclient/net/reply_reader.h"

#include <cstring>

namespace ftpclient {

namespace {

constexpr std::size_t MaxBufferLength = 65535;
const char DisconnectedReply[] = "421 Disconnected";

}  // namespace

void TPowersock::WaitForSend() {
    // A send wait ends on completion, cancel, send failure, a lost connection or shutdown. The
    // caller tells these apart afterwards by the flags, since nothing is returned.
    while (!SendComplete && !CancelPending && !sendFailed_ && SocketConnected && !Terminating())
        WaitCycle();
    // Shutdown is turned into a cancel, so callers need to test just CancelPending.
    if (Terminating()) CancelPending = true;
}

void TPowersock::RaiseSendFailure() {
    outStream_.clear();
    std::uint16_t error = static_cast<std::uint16_t>(LastSocketError);
    // Zero and WSAEWOULDBLOCK say nothing about why a connection was lost, and without sendFailed_
    // the last error may belong to an earlier call. WSAENOTCONN is reported in these cases.
    if (!sendFailed_ || error == 0 || error == WSAEWOULDBLOCK) error = WSAENOTCONN;
    ConnectionError = error;
    throw ESockError("Unknown Error No. " + std::to_string(error));
}

void TPowersock::SendBuffer(const char* buffer, std::uint16_t length) {
    StatusMessage(4, "Sending Buffer");
    if (CancelPending) return;
    // A length of 0 means the buffer is text ending at its first NUL, measured up to 65535 bytes.
    std::size_t count = length != 0 ? length : strnlen(buffer, MaxBufferLength);
    outStream_.append(buffer, count);
    // Both flags are reset before the write is posted, or WaitForSend would return at once on the
    // result of the previous send.
    SendComplete = false;
    sendFailed_ = false;
    Post(WM_PSOCK_WRITE);
    WaitForSend();
    if (CancelPending) {
        CancelPending = false;
        throw EAbortError("Socket send aborted");
    }
    // The connection went away (or the peer reset it) before everything was sent.
    if (!SendComplete) RaiseSendFailure();
}

void TPowersock::Write(std::string_view text) {
    StatusMessage(8, "Write");
    // Text beyond LineBufferSize is cut off, including the CR LF that Writeln adds at the end.
    std::size_t count = std::min(text.size(), LineBufferSize);
    std::memcpy(lineBuffer_, text.data(), count);
    lineBuffer_[count] = '\0';
    SendBuffer(lineBuffer_, 0);
}

void TPowersock::Writeln(std::string_view text) {
    StatusMessage(8, "Writeln");
    std::string line;
    line.reserve(text.size() + 2);
    line.append(text);
    line.append("\r\n");
    Write(line);
}

std::string TPowersock::Read(std::uint16_t count) {
    StatusMessage(8, "Read( " + std::to_string(count) + " )");
    // A closed connection brings nothing more, so the wait ends there too.
    while (count != 0 && InStream.size() < count && !CancelPending && SocketConnected && !Terminating())
        WaitCycle();
    if (Terminating()) CancelPending = true;
    if (CancelPending) {
        CancelPending = false;
        throw EAbortError("Socket send aborted");
    }
    // A count of 0 does not wait: it takes whatever has already arrived, up to 65535 bytes.
    std::size_t take = count == 0 ? std::min(InStream.size(), MaxBufferLength) : count;
    return InStream.take(take);
}

std::string TPowersock::ReadLn() {
    StatusMessage(8, "ReadLn");
    for (;;) {
        // AppendLineBytes has refused an overlong line, but the complete lines received before it
        // are still handed out first. The refusal is raised once no line end is left in InStream.
        if (!refusedLine_.empty() && InStream.view().find('\n') == std::string_view::npos) {
            RefuseOverlongLine();
        } else if (InStream.empty()) {
            WaitCycle();
            if (InStream.empty() && !SocketConnected) return DisconnectedReply;
        } else if (InStream.view().find('\n') < MaxReplyLineLength) {
            break;
        } else if (InStream.size() > MaxReplyLineLength) {
            RefuseOverlongLine();
        } else if (!SocketConnected) {
            // The connection closed behind an unfinished line: that line is all there is.
            return InStream.take(InStream.size());
        } else {
            WaitCycle();
        }
        if (CancelPending || Terminating()) break;
    }
    if (Terminating()) CancelPending = true;
    if (CancelPending) {
        if (OnAborted) OnAborted(*this);
        return {};
    }
    // The loop reaches this point only after finding a line end, so takeLine has a line to return.
    // The other way out of the loop has returned above.
    return *InStream.takeLine();
}

void TPowersock::RefuseOverlongLine() {
    // The message may quote InStream, so it is built before the stream is cleared.
    const std::string text =
        refusedLine_.empty() ? OverlongReplyText(InStream.view(), MaxReplyLineLength) : std::move(refusedLine_);
    refusedLine_.clear();
    StatusMessage(1, text);
    InStream.clear();
    TPowersock::Disconnect();
    throw ESockError(text);
}

std::string TPowersock::Transaction(const std::string& command) {
    StatusMessage(8, "Transaction");
    // Reset first, so that a failed exchange does not leave the code of the previous reply behind.
    ReplyCode = 0;
    std::string line = FormatCommandLine(command);
    try {
        StatusMessage(8, "Writeln");
        Write(line);
    } catch (const EAbortError&) {
        throw;
    } catch (const ESockError&) {
        // A connection that dropped under the command still has its last words read below.
        if (SocketConnected) throw;
    }
    ReplyText = ReadReplyLine();
    // An empty reply leaves ReplyCode at 0.
    if (!ReplyText.empty()) {
        StatusMessage(1, ReplyText);
        ReplyCode = ReplyCodeOf(ReplyText);
    }
    return ReplyText;
}

}  // namespace ftpclient
