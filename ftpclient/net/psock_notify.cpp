// TPowersock: how the socket's readiness becomes the four socket messages, and what they do.
// poll() is level-triggered; the selected notifications behave like edge events: write
// readiness is watched only after a send would have blocked, accept only until it was
// signalled, and reading is not watched while a read handler runs, so no wait ever spins on
// a socket that nobody is going to serve.
#include "ftpclient/net/psock.h"
#include "ftpclient/net/reply_reader.h"
#include "platform/exception.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ftpclient {

namespace {

// Reading SO_ERROR also clears it, so the result has to be kept by the caller. If the query itself
// fails, its errno stands in for the socket's error.
int PendingSocketError(int socket) {
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
}

// Sets a flag for the length of a handler and restores the socket's watch afterwards.
class BusyScope {
public:
    BusyScope(bool& flag, std::function<void()> after) : flag_(flag), after_(std::move(after)) { flag_ = true; }
    ~BusyScope() {
        // The flag is cleared before the callback runs, because UpdateWatch leaves out read events
        // while HandlerBusy is set.
        flag_ = false;
        after_();
    }

private:
    bool& flag_;
    std::function<void()> after_;
};

}  // namespace

int TPowersock::OpenSocket(bool resetOnClose) {
    int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, resetOnClose ? IPPROTO_TCP : 0);
    if (socket >= 0 && resetOnClose) {
        // Linger switched on with zero seconds makes close drop unsent data and reset the
        // connection instead of ending it in the normal way.
        linger option{1, 0};
        setsockopt(socket, SOL_SOCKET, SO_LINGER, &option, sizeof option);
    }
    return socket;
}

void TPowersock::CloseHandle() {
    // The watch is removed before the descriptor is closed. The system may give the same number to
    // the next socket, which would then receive events meant for this one.
    if (watchId_ != 0) pump_.unwatchSocket(watchId_);
    watchId_ = 0;
    watchedSocket_ = -1;
    if (SocketHandle >= 0) ::close(SocketHandle);
    SocketHandle = -1;
    state_ = LinkState::Idle;
    writeBlocked_ = false;
    acceptSignalled_ = false;
}

void TPowersock::ReplaceSocket() {
    CloseHandle();
    // Bytes still queued for the old connection must not go out on the new one.
    outStream_.clear();
    SocketHandle = OpenSocket(false);
    SelectNotifications(FD_ALL_EVENTS, WM_PSOCK_SELECT);
}

void TPowersock::SetLinger(bool on, int seconds) {
    linger option{on ? 1 : 0, seconds};
    if (SocketHandle >= 0) setsockopt(SocketHandle, SOL_SOCKET, SO_LINGER, &option, sizeof option);
}

// Stores which events are wanted and which message carries them. A mask of 0 silences the socket
// without closing it, which is how a cancelled read or a failed capture stops further reading.
void TPowersock::SelectNotifications(int mask, int message) {
    selectMask_ = mask;
    selectMessage_ = message;
    UpdateWatch();
}

// Derives the poll events from state_, selectMask_, HandlerBusy, writeBlocked_ and
// acceptSignalled_. Code that changes one of these must call this afterwards, or the pump keeps
// watching for the old set.
void TPowersock::UpdateWatch() {
    short events = 0;
    if (SocketHandle >= 0) {
        switch (state_) {
        case LinkState::Listening:
            if ((selectMask_ & FD_ACCEPT) && !acceptSignalled_) events = POLLIN;
            break;
        case LinkState::Connecting:
            if (selectMask_ & FD_CONNECT) events = POLLOUT;
            break;
        case LinkState::Connected:
            if ((selectMask_ & (FD_READ | FD_CLOSE)) && !HandlerBusy) events |= POLLIN | POLLRDHUP;
            if ((selectMask_ & FD_WRITE) && writeBlocked_) events |= POLLOUT;
            break;
        case LinkState::Idle:
            break;
        }
    }
    // A watch belongs to one descriptor. If the handle has changed since, the watch is dropped and
    // a new one is registered below when there are events to wait for.
    if (watchId_ != 0 && watchedSocket_ != SocketHandle) {
        pump_.unwatchSocket(watchId_);
        watchId_ = 0;
        watchedSocket_ = -1;
    }
    if (watchId_ != 0) {
        // The set may be empty here: the watch then stays registered, ready to be widened again.
        pump_.setSocketEvents(watchId_, events);
    } else if (events != 0) {
        watchedSocket_ = SocketHandle;
        // The callback holds the object's id rather than a pointer and looks it up when it runs,
        // so an event arriving after the object is gone does nothing.
        watchId_ = pump_.watchSocket(SocketHandle, events, [id = objectId_](short revents) {
            if (TPowersock* socket = Find(id)) socket->OnPoll(revents);
        });
    }
}

void TPowersock::Post(int message, int event, int error) {
    // The message is handled on a later turn of the pump, not inside this call. That lets a long
    // transfer give way to other events between bursts.
    pump_.post([id = objectId_, message, event, error] {
        if (TPowersock* socket = Find(id)) socket->HandleSocketMessage({message, event, error});
    });
}

void TPowersock::OnPoll(short revents) {
    int socket = SocketHandle;
    switch (state_) {
    case LinkState::Listening: {
        int error = (revents & POLLERR) ? PendingSocketError(socket) : 0;
        // Marked before the message is handled, since a pending connection keeps the listening
        // socket readable until it is accepted.
        acceptSignalled_ = true;
        UpdateWatch();
        HandleSocketMessage({WM_PSOCK_LISTEN, FD_ACCEPT, WinsockError(error)});
        break;
    }
    case LinkState::Connecting: {
        // A non-blocking connect reports its end by becoming writable, whether it succeeded or
        // not. SO_ERROR holds the actual outcome.
        int error = PendingSocketError(socket);
        // A failed connect goes to Idle, for which UpdateWatch asks for no events.
        state_ = error == 0 ? LinkState::Connected : LinkState::Idle;
        if (error == 0) ConnectionError = 0;
        UpdateWatch();
        HandleSocketMessage({selectMessage_, FD_CONNECT, WinsockError(error)});
        break;
    }
    case LinkState::Connected:
        // A close is handled ahead of reading and writing. Data that arrived together with it is
        // not lost, because the FD_CLOSE handler drains the socket first.
        if (revents & (POLLRDHUP | POLLHUP | POLLERR)) {
            int error = (revents & POLLERR) ? PendingSocketError(socket) : 0;
            HandleSocketMessage({selectMessage_, FD_CLOSE, WinsockError(error)});
            break;
        }
        if (revents & POLLOUT) {
            // Write readiness is used up here. SendResult sets the flag again if the next send
            // would block.
            writeBlocked_ = false;
            UpdateWatch();
            HandleSocketMessage({selectMessage_, FD_WRITE, 0});
        }
        // The write handler can close the socket and open another, which may get the same
        // descriptor number. Such a new socket is Idle, so the handle and the state are both
        // compared.
        if ((revents & POLLIN) && SocketHandle == socket && state_ == LinkState::Connected)
            HandleSocketMessage({selectMessage_, FD_READ, 0});
        break;
    case LinkState::Idle:
        break;
    }
}

void TPowersock::HandleSocketMessage(const TSocketMessage& message) {
    try {
        // Posted reads and writes carry no outcome of their own and leave LastEventOk as the last
        // real notification set it.
        if (message.Msg == WM_PSOCK_SELECT || message.Msg == WM_PSOCK_LISTEN)
            LastEventOk = message.Error == 0;
        switch (message.Msg) {
        case WM_PSOCK_SELECT:
            switch (message.Event) {
            case FD_READ: ReadToStream(); break;
            case FD_WRITE: WriteFromStream(); break;
            case FD_CONNECT:
                if (LastEventOk) {
                    SocketConnected = true;
                    if (OnConnect) OnConnect(*this);
                }
                break;
            case FD_CLOSE:
                // A close without an error keeps a ConnectionError recorded earlier, so a reset is
                // not hidden by the plain close that follows it.
                if (message.Error != 0) ConnectionError = static_cast<std::uint16_t>(message.Error);
                // Draining comes before the socket is closed, while there is still a descriptor to
                // read from. SocketConnected falls only afterwards, so a waiting reader finds the
                // last bytes already stored.
                DrainOnClose();
                SocketConnected = false;
                RequestCloseSocket();
                break;
            case FD_ACCEPT: SocketConnected = true; break;
            default: break;
            }
            break;
        case WM_PSOCK_LISTEN:
            // Set for errors as well, so that Accept wakes up and can report the failure.
            AsyncDone = true;
            if (message.Event == FD_ACCEPT) SocketConnected = true;
            break;
        case WM_PSOCK_WRITE: WriteFromStream(); break;
        case WM_PSOCK_READ: ReadToStream(); break;
        default: break;
        }
    } catch (...) {
        // Nothing raised while a notification is handled reaches the event loop.
    }
}

// Received bytes go to exactly one place: an open capture file first, then ReceiveSink, then the
// line buffer, and otherwise InStream. Bytes that the capture file failed to take are not counted.
void TPowersock::AppendReceived(const char* bytes, std::size_t count) {
    if (count == 0) return;
    if (captureSink_.IsOpen()) {
        try {
            captureSink_.WriteAll(bytes, count);
        } catch (...) {
            // The capture ends with this failure; the socket is read no further.
            fileError_ = std::current_exception();
            SelectNotifications(0, selectMessage_);
            return;
        }
    } else if (ReceiveSink) {
        ReceiveSink(std::string_view(bytes, count));
    } else if (LinesOnly) {
        AppendLineBytes(bytes, count);
    } else {
        InStream.append(bytes, count);
    }
    CountReceived(count);
}

void TPowersock::AppendLineBytes(const char* bytes, std::size_t count) {
    // The rest of a refused line, and whatever follows it, is never read.
    if (!refusedLine_.empty()) return;
    InStream.append(bytes, count);
    const std::string_view unread = InStream.view();
    const std::size_t lineEnd = unread.rfind('\n');
    // The unfinished line starts after the last line end. With "220 ok\r\n" followed by an open
    // line, the line end is at 7 and open is 8.
    const std::size_t open = lineEnd == std::string_view::npos ? 0 : lineEnd + 1;
    // An unfinished line of exactly MaxReplyLineLength bytes is still accepted. A complete line
    // that is too long passes here and is caught by ReadLn.
    if (unread.size() - open <= MaxReplyLineLength) return;
    refusedLine_ = OverlongReplyText(unread.substr(open), MaxReplyLineLength);
    // Only the overlong tail is cut away; complete lines before it remain for ReadLn.
    InStream.truncate(open);
}

void TPowersock::CountReceived(std::size_t count) {
    if (CountPackets) {
        ReceivedCount += static_cast<std::int64_t>(count);
        if (OnPacketRecvd) OnPacketRecvd(*this);
    }
}

// Returns false when the socket could not be read, with the reason in errno. True with got at 0
// means the peer has ended the stream. A failure of the local file also returns true and is left
// in fileError_. Callers compare got with asked to see whether more may be waiting.
bool TPowersock::ReceiveAndStore(std::size_t& got, std::size_t& asked) {
    if (captureSink_.IsOpen() && capturePipe_.IsOpen()) {
        asked = capturePipe_.Capacity();
        if (SpliceIntoCapture(got)) return true;
        // A socket that cannot be spliced is read by copying from here on.
        if (errno != EINVAL) return false;
        capturePipe_.Close();
    }
    asked = CurrentPieceSize();
    if (!ReceivePiece(got)) return false;
    AppendReceived(piece_.data(), got);
    return true;
}

// Socket to pipe to file: the received bytes are never copied into this process. A file that
// takes nothing from a pipe gets this piece copied out of the pipe, and the next ones by recv.
bool TPowersock::SpliceIntoCapture(std::size_t& got) {
    got = 0;
    ssize_t moved = capturePipe_.FromSocket(SocketHandle);
    if (moved < 0) return false;
    got = static_cast<std::size_t>(moved);
    if (got == 0) return true;
    try {
        // By now the bytes have left the socket and exist only in the pipe. If the file refuses
        // them, they must be read back and written by copy, or they would be missing from the
        // capture.
        if (!captureSink_.TakeFromPipe(capturePipe_.ReadEnd(), got)) {
            capturePipe_.ReadBack(piece_.data(), got);
            capturePipe_.Close();
            captureSink_.WriteAll(piece_.data(), got);
        }
    } catch (...) {
        fileError_ = std::current_exception();
        SelectNotifications(0, selectMessage_);
        // The socket itself was read successfully, so this is not reported as a socket error; the
        // callers check fileError_.
        return true;
    }
    CountReceived(got);
    return true;
}

bool TPowersock::ReceivePiece(std::size_t& got) {
    got = 0;
    for (;;) {
        ssize_t received = recv(SocketHandle, piece_.data(), CurrentPieceSize(), 0);
        if (received >= 0) {
            got = static_cast<std::size_t>(received);
            return true;
        }
        // An interrupted call is repeated. For other errors errno is left untouched for the
        // caller.
        if (errno != EINTR) return false;
    }
}

void TPowersock::ReadToStream() {
    if (CancelPending) {
        SelectNotifications(0, selectMessage_);
        if (OnAborted) OnAborted(*this);
    }
    if (HandlerBusy) {
        // A read requested while a handler is running is remembered rather than nested, and posted
        // again once that handler has finished.
        readDeferred_ = true;
        return;
    }
    {
        // The guard restores the watch on every way out of this block, including the early
        // returns. The block closes before the deferred read is looked at, when HandlerBusy is
        // clear again.
        BusyScope busy(HandlerBusy, [this] { UpdateWatch(); });
        StatusMessage(8, "ReadToStream");
        if (SocketHandle < 0) return;
        // A file capture takes what the socket holds, up to a bound, before the next wait.
        std::size_t budget = StreamIsFile ? FileBurst : 0;
        for (;;) {
            std::size_t got = 0;
            std::size_t asked = 0;
            if (!ReceiveAndStore(got, asked)) {
                // Saved at once, because the calls below may change errno.
                int error = errno;
                // Nothing waiting is not a failure of the connection.
                if (error == EAGAIN || error == EWOULDBLOCK) return;
                std::uint16_t number = WinsockError(error);
                LastSocketError = number;
                // Only a lost connection is recorded in ConnectionError, which CaptureFile later
                // takes as proof that the data is incomplete.
                if (number == WSAECONNRESET || number == WSAECONNABORTED) ConnectionError = number;
                std::string text;
                LookupErrorMessage(number, text);
                if (OnError) OnError(*this, number, text);
                return;
            }
            bool full = got == asked;
            // Outside a file capture the budget is 0 and one piece is read per call. In a capture
            // with 100 bytes of budget left, a 60-byte piece leaves 40 and the loop goes on; a
            // second 60-byte piece exceeds 40 and ends it, already stored.
            if (got == 0 || got > budget || fileError_ || !StreamIsFile) {
                // A full piece suggests that more is waiting, so another read is posted. After a
                // short one the poll watch is enough.
                if (full) Post(WM_PSOCK_READ);
                break;
            }
            budget -= got;
        }
    }
    if (readDeferred_) {
        readDeferred_ = false;
        Post(WM_PSOCK_READ);
    }
}

// Empties the socket after the peer has closed. It stops at the end of the stream, when nothing is
// waiting, on a cancel, or when the capture file has failed. Other read errors are recorded as
// ConnectionError.
void TPowersock::DrainOnClose() {
    while (!CancelPending && !fileError_ && SocketHandle >= 0) {
        std::size_t got = 0;
        std::size_t asked = 0;
        if (!ReceiveAndStore(got, asked)) {
            int error = errno;
            if (error != EAGAIN && error != EWOULDBLOCK) ConnectionError = WinsockError(error);
            return;
        }
        if (got == 0) return;
    }
}

std::size_t TPowersock::NextOutPiece(char* piece) {
    if (!StreamIsFile || !sendSource_.IsOpen()) return 0;
    std::int64_t left = TransferTotal - SentCount;
    if (left <= 0) return 0;
    // The minimum is taken in 64 bits before the cast, so a large remainder cannot be cut down
    // where size_t is narrower.
    std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(left, FilePieceSize));
    // SentCount doubles as the file offset, so a piece that could not be sent is read again from
    // the same place.
    return sendSource_.ReadAt(piece, want, SentCount);
}

void TPowersock::WriteFromStream() {
    if (HandlerBusy) {
        writeDeferred_ = true;
        return;
    }
    {
        BusyScope busy(HandlerBusy, [this] { UpdateWatch(); });
        StatusMessage(8, "WriteFromStream");
        // A file goes out in a burst of pieces, up to a bound, before the next wait.
        std::size_t budget = StreamIsFile ? FileBurst : 0;
        for (;;) {
            if (CancelPending || SocketHandle < 0) return;
            std::size_t sent = 0;
            // False covers a full socket, a failure and nothing left to send. No new write is
            // posted: a blocked one resumes when the socket reports POLLOUT.
            if (!SendPiece(sent)) return;
            bool whole = sent == lastPieceLength_;
            if (!TakeSentBytes(sent)) break;
            // A short send means the socket took less than offered, so the burst ends. The posted
            // write tries again, and if the socket is still full, that attempt turns on the write
            // watch.
            if (!StreamIsFile || !whole || sent > budget) {
                Post(WM_PSOCK_WRITE);
                break;
            }
            budget -= sent;
        }
    }
    if (writeDeferred_) {
        writeDeferred_ = false;
        Post(WM_PSOCK_WRITE);
    }
}

// The next file piece from the page cache to the socket, never through this process.
TPowersock::DirectSend TPowersock::SendFileDirect(std::size_t& sent) {
    std::int64_t left = TransferTotal - SentCount;
    if (left <= 0) {
        SendComplete = true;
        return DirectSend::NotSent;
    }
    lastPieceLength_ = static_cast<std::size_t>(std::min<std::int64_t>(left, FilePieceSize));
    ssize_t result;
    do {
        // The offset is passed explicitly and SentCount moves only in TakeSentBytes, so repeating
        // an interrupted call does not skip data.
        result = sendSource_.SendTo(SocketHandle, SentCount, lastPieceLength_);
    } while (result < 0 && errno == EINTR);
    // Nothing has been sent in this case, so SendPiece can send the same piece by copying.
    if (result < 0 && (errno == EINVAL || errno == ENOSYS)) return DirectSend::Unsupported;
    if (result < 0 && errno == EIO) {
        // An I/O error here is blamed on the local file. Storing it in fileError_ lets SendFile
        // raise a read error rather than a connection error, while sendFailed_ ends the wait.
        fileError_ = std::make_exception_ptr(platform::EReadError(std::string("Cannot read file. ") + std::strerror(EIO)));
        sendFailed_ = true;
        return DirectSend::NotSent;
    }
    // The file ended before its announced size: it has shrunk, and all of it is sent.
    if (result == 0) {
        SendComplete = true;
        return DirectSend::NotSent;
    }
    return SendResult(result, sent) ? DirectSend::Sent : DirectSend::NotSent;
}

bool TPowersock::SendPiece(std::size_t& sent) {
    if (StreamIsFile && sendDirect_ && sendSource_.IsOpen()) {
        DirectSend direct = SendFileDirect(sent);
        if (direct != DirectSend::Unsupported) return direct == DirectSend::Sent;
        // Direct sending stays off for the rest of this file; SendFile turns it on again for the
        // next.
        sendDirect_ = false;
    }
    const char* bytes = nullptr;
    std::size_t count = 0;
    if (StreamIsFile) {
        try {
            count = NextOutPiece(piece_.data());
        } catch (...) {
            fileError_ = std::current_exception();
            sendFailed_ = true;
            return false;
        }
        // The file ended before its announced size: it has shrunk, and all of it is sent.
        if (count == 0) {
            // Without an open source there is no transfer to finish, and the flag is left alone.
            if (sendSource_.IsOpen()) SendComplete = true;
            return false;
        }
        bytes = piece_.data();
    } else {
        // A posted write can find the queue already emptied by an earlier one. That is no error
        // and changes no flags.
        if (outStream_.empty()) return false;
        count = std::min(outStream_.size(), PieceSize);
        // The bytes stay in outStream_ until TakeSentBytes drops them, so a blocked send loses
        // nothing.
        bytes = outStream_.view().data();
    }
    lastPieceLength_ = count;
    ssize_t result;
    do {
        // MSG_NOSIGNAL makes a vanished peer show up as an error result instead of a SIGPIPE,
        // which would end the process by default.
        result = send(SocketHandle, bytes, count, MSG_NOSIGNAL);
    } while (result < 0 && errno == EINTR);
    return SendResult(result, sent);
}

bool TPowersock::SendResult(ssize_t result, std::size_t& sent) {
    if (result < 0) {
        int error = errno;
        // Would-block is recorded here too, which is why RaiseSendFailure does not trust that
        // value.
        LastSocketError = WinsockError(error);
        if (error == EAGAIN || error == EWOULDBLOCK) {
            // Sent again when the socket can take more.
            writeBlocked_ = true;
        } else {
            // The peer is gone: the waiting send ends as a failure.
            sendFailed_ = true;
            ConnectionError = static_cast<std::uint16_t>(LastSocketError);
        }
        return false;
    }
    sent = static_cast<std::size_t>(result);
    return true;
}

bool TPowersock::TakeSentBytes(std::size_t sent) {
    bool more;
    if (StreamIsFile) {
        // Computed before SentCount is advanced. With a total of 1000, 900 already sent and 100
        // sent now, 1000 is not below 1000 and the file is complete.
        more = SentCount + static_cast<std::int64_t>(sent) < TransferTotal;
    } else {
        outStream_.drop(sent);
        more = !outStream_.empty();
    }
    if (!more) SendComplete = true;
    SentCount += static_cast<std::int64_t>(sent);
    if (CountPackets && OnPacketSent) OnPacketSent(*this);
    return more;
}

void TPowersock::RequestCloseSocket() {
    StatusMessage(1, "Request Close Socket");
    SocketConnected = false;
    if (SocketHandle < 0) return;
    if (watchId_ != 0) pump_.unwatchSocket(watchId_);
    watchId_ = 0;
    watchedSocket_ = -1;
    int result = ::close(SocketHandle);
    // On Linux an interrupted close has already released the descriptor. It counts as closed,
    // since closing again could hit a number that is in use elsewhere.
    if (result != 0 && errno != EINTR) {
        AbortData();
        std::string text;
        CheckSocketError(WSAEWOULDBLOCK, text);
        return;
    }
    // The object is put into its closed state before OnDisconnect runs, so the handler can set up
    // a new socket.
    SocketHandle = -1;
    state_ = LinkState::Idle;
    writeBlocked_ = false;
    acceptSignalled_ = false;
    // Unsent bytes belonged to the closed connection.
    outStream_.clear();
    if (OnDisconnect) OnDisconnect(*this);
    // A fresh socket is opened only if the handler has not already supplied one and the object is
    // not being destroyed. It is Idle, so the selection is merely remembered until the state
    // changes.
    if (!Destroying && SocketHandle < 0) {
        SocketHandle = OpenSocket(false);
        SelectNotifications(FD_ALL_EVENTS, WM_PSOCK_SELECT);
    }
}

}  // namespace ftpclient
