/*
 * Runs one IPv4 TCP socket in non-blocking mode on the event pump. Connect, Listen and Dup put a
 * handle under watch, and OnPoll reads each poll result according to the socket's state and turns
 * it into an event. Outgoing bytes pass through a buffer that is flushed on sending, when the
 * socket turns writable, and on closing. Failures to connect arrive as events, while Listen
 * throws. ReleaseHandle is the silent way back to the closed state; Close and CloseWithEvent add
 * the event.
 */
#include "ftpclient/async/wsocket.h"

#include "ftpclient/net/host_lookup.h"
#include "ftpclient/net/sock_errors.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace ftpclient {

namespace {

constexpr int WM_WSOCKET_CONNECT_FAILED = 1;

// Call this before any other system call, which could overwrite errno.
std::uint16_t LastSystemError() { return WinsockError(errno); }

// A port number, or the number of a TCP service name; 0 when neither.
std::uint16_t PortNumber(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "21" gives 21, "70000" gives 0, and "21x" is looked up as a
    // service name.
    if (error == std::errc() && end == text.data() + text.size()) return value > 0 && value < 65536 ? value : 0;
    // Answered here, so the usual name works without a services database.
    if (text == "ftp") return 21;
    servent entry{};
    servent* found = nullptr;
    char storage[1024];
    if (getservbyname_r(text.c_str(), "tcp", &entry, storage, sizeof storage, &found) == 0 && found)
        return ntohs(static_cast<std::uint16_t>(found->s_port));
    return 0;
}

// Takes the address in network byte order, as the socket calls deliver it.
std::string DottedAddress(std::uint32_t address) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr in{};
    in.s_addr = address;
    inet_ntop(AF_INET, &in, text, sizeof text);
    return text;
}

// The connected peer of a socket; all zero when there is none.
sockaddr_in PeerOf(int handle) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (handle < 0 || getpeername(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    return address;
}

}  // namespace

std::string WSocketErrorDesc(std::uint16_t error) {
    switch (error) {
    case WSAECONNREFUSED: return "Connection refused";
    case WSAETIMEDOUT: return "Connection timed out";
    case WSAEHOSTUNREACH: return "No route to host";
    case WSAENETUNREACH: return "Network is unreachable";
    case WSAECONNRESET: return "Connection reset by peer";
    case WSAECONNABORTED: return "Connection aborted";
    case WSAEADDRNOTAVAIL: return "Address not available";
    case WSAEINVAL: return "Invalid address or port";
    case WSAHOST_NOT_FOUND: return "Host not found";
    case WSATRY_AGAIN: return "Host not found, try again";
    case WSANO_RECOVERY: return "Non-recoverable lookup error";
    default: return "Socket error";
    }
}

TWSocket::TWSocket(platform::EventPump& pump) : pump_(pump), window_(pump) {
    window_.SetHandler([this](int message, std::intptr_t error, std::intptr_t) {
        // A failed connect uses the same event as a successful one, so the owner needs one handler
        // for both.
        if (message == WM_WSOCKET_CONNECT_FAILED) Fire(OnSessionConnected, static_cast<std::uint16_t>(error));
    });
}

TWSocket::~TWSocket() {
    lookup_.reset();
    // Not Close, so no event reaches the owner during destruction.
    ReleaseHandle();
}

void TWSocket::Fire(const TWSocketEvent& event, std::uint16_t error) {
    if (!event) return;
    TWSocketEvent copy = event;  // the handler may replace the event
    copy(*this, error);
}

void TWSocket::DnsLookup(const std::string& name) {
    lookup_ = std::make_unique<HostLookup>(pump_, name, [this](const LookupResult& result) {
        lookup_.reset();
        // On failure DnsResult keeps its earlier value; only the event's error tells the two
        // apart.
        if (result.error == 0) DnsResult = DottedAddress(result.address);
        Fire(OnDnsLookupDone, result.error);
    });
}

void TWSocket::CancelDnsLookup() { lookup_.reset(); }

// Posted rather than fired, so the handler runs in a later pump pass and not inside Connect.
void TWSocket::PostConnectFailure(std::uint16_t error) {
    LastError = error;
    window_.Post(WM_WSOCKET_CONNECT_FAILED, error);
}

void TWSocket::Connect() {
    ReleaseHandle();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(PortNumber(Port));
    // Addr must be a dotted address here; a host name has to go through DnsLookup first.
    if (Proto != "tcp" || address.sin_port == 0 || inet_pton(AF_INET, Addr.c_str(), &address.sin_addr) != 1)
        return PostConnectFailure(WSAEINVAL);
    handle_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (handle_ < 0) return PostConnectFailure(LastSystemError());
    // EINPROGRESS is the normal answer of a non-blocking connect. The outcome is read in
    // FinishConnect once the socket polls ready, and an immediate success takes the same path.
    if (connect(handle_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        // Taken before ReleaseHandle, whose close may change errno.
        std::uint16_t error = LastSystemError();
        ReleaseHandle();
        return PostConnectFailure(error);
    }
    state_ = TSocketState::wsConnecting;
    Watch(POLLOUT);
}

void TWSocket::Listen() {
    ReleaseHandle();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(Port.empty() || Port == "0" ? 0 : PortNumber(Port));
    if (inet_pton(AF_INET, Addr.empty() ? "0.0.0.0" : Addr.c_str(), &address.sin_addr) != 1)
        throw ESockError("Listen: invalid address " + Addr);
    handle_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (handle_ < 0 || bind(handle_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(handle_, 5) != 0) {
        LastError = LastSystemError();
        ReleaseHandle();
        throw ESockError("Listen: " + WSocketErrorDesc(LastError) + " (Winsock error #" +
                         std::to_string(LastError) + ")");
    }
    ApplyLinger();
    state_ = TSocketState::wsListening;
    Watch(POLLIN);
}

// The returned handle belongs to the caller, to be closed or given to Dup; the listener goes on
// listening.
int TWSocket::Accept() {
    if (state_ != TSocketState::wsListening) {
        LastError = WSAEINVAL;
        return -1;
    }
    // Accepted sockets do not inherit the non-blocking flag on Linux, so it is asked for again.
    int accepted = accept4(handle_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (accepted < 0) LastError = LastSystemError();
    return accepted;
}

// Takes ownership of the handle, which should already be non-blocking, as one from Accept is.
void TWSocket::Dup(int handle) {
    ReleaseHandle();
    handle_ = handle;
    state_ = TSocketState::wsConnected;
    ApplyLinger();
    // Like a fresh connection on Windows: the first writable moment is reported by OnDataSent.
    dataSentOwed_ = true;
    Watch(POLLIN | POLLOUT);
}

// Returns 0 at the end of the stream or for an empty buffer, and -1 with LastError set otherwise,
// also when no data is waiting yet.
int TWSocket::Receive(char* buffer, int length) {
    if (handle_ < 0) {
        LastError = WSAENOTSOCK;
        return -1;
    }
    if (length <= 0) return 0;
    ssize_t got = recv(handle_, buffer, static_cast<std::size_t>(length), 0);
    if (got < 0) {
        LastError = LastSystemError();
        return -1;
    }
    return static_cast<int>(got);
}

// Returns the full length even if the system takes only part: of 100000 bytes with 60000 taken,
// 40000 wait in outgoing_. A write error shows up later in OnDataSent, not in the result.
int TWSocket::Send(const char* buffer, int length) {
    if (state_ != TSocketState::wsConnected || length < 0) {
        LastError = WSAENOTCONN;
        return -1;
    }
    outgoing_.append(buffer, static_cast<std::size_t>(length));
    // Owed even if all bytes leave at once, so OnDataSent comes from a later poll and not inside
    // Send.
    dataSentOwed_ = true;
    FlushSendBuffer();
    UpdateEvents();
    return length;
}

void TWSocket::ShutDown(int how) {
    if (handle_ >= 0) shutdown(handle_, how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR);
}

void TWSocket::Close() {
    if (handle_ < 0) return;
    // Read first, since ReleaseHandle resets the state; a listening or connecting socket closes
    // without an event.
    const bool wasConnected = state_ == TSocketState::wsConnected;
    // One last attempt; what the system does not take now is dropped by ReleaseHandle.
    FlushSendBuffer();
    ReleaseHandle();
    if (wasConnected) Fire(OnSessionClosed, 0);
}

std::string TWSocket::GetXAddr() const { return DottedAddress(LocalAddress()); }

std::string TWSocket::GetXPort() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // The fallback is still a number, because IssuePort converts the result with stoi.
    if (handle_ < 0 || getsockname(handle_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return "0";
    return std::to_string(ntohs(address.sin_port));
}

std::uint32_t TWSocket::LocalAddress() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (handle_ < 0 || getsockname(handle_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return address.sin_addr.s_addr;
}

std::uint32_t TWSocket::PeerAddress() const { return PeerOf(handle_).sin_addr.s_addr; }

std::uint16_t TWSocket::PeerPort() const { return ntohs(PeerOf(handle_).sin_port); }

int TWSocket::SendBufferSize() const {
    int size = 0;
    socklen_t length = sizeof size;
    if (handle_ < 0 || getsockopt(handle_, SOL_SOCKET, SO_SNDBUF, &size, &length) != 0) return -1;
    return size;
}

void TWSocket::ApplyLinger() {
    if (handle_ < 0) return;
    linger option{LingerOnOff ? 1 : 0, LingerTimeout};
    setsockopt(handle_, SOL_SOCKET, SO_LINGER, &option, sizeof option);
}

void TWSocket::Watch(short events) {
    // Keeps it to one watch per socket.
    Unwatch();
    watchId_ = pump_.watchSocket(handle_, events, [this](short revents) { OnPoll(revents); });
}

void TWSocket::Unwatch() {
    if (watchId_ != 0) pump_.unwatchSocket(watchId_);
    watchId_ = 0;
}

void TWSocket::UpdateEvents() {
    if (watchId_ == 0 || state_ != TSocketState::wsConnected) return;
    // An idle connection is nearly always writable, so POLLOUT is asked for only while OnDataSent
    // is owed; otherwise the pump would keep waking for nothing.
    pump_.setSocketEvents(watchId_, static_cast<short>(POLLIN | (dataSentOwed_ ? POLLOUT : 0)));
}

void TWSocket::ReleaseHandle() {
    // Ends the watch before the close, because the system may give the same handle number to the
    // next socket opened.
    Unwatch();
    if (handle_ >= 0) close(handle_);
    handle_ = -1;
    state_ = TSocketState::wsClosed;
    outgoing_.clear();
    dataSentOwed_ = false;
    sendError_ = 0;
}

void TWSocket::CloseWithEvent(std::uint16_t error) {
    LastError = error;
    // Released first, so the handler finds a closed socket and may connect again.
    ReleaseHandle();
    Fire(OnSessionClosed, error);
}

void TWSocket::OnPoll(short revents) {
    switch (state_) {
    case TSocketState::wsConnecting: return FinishConnect();
    case TSocketState::wsListening:
        if (revents & POLLIN) Fire(OnSessionAvailable, 0);
        return;
    case TSocketState::wsConnected:
        if ((revents & POLLOUT) && dataSentOwed_) {
            FlushSendBuffer();
            if (outgoing_.empty()) {
                // Cleared before the event, so a Send from the handler sets it again and the next
                // writable moment reports that block.
                dataSentOwed_ = false;
                UpdateEvents();
                // Copied and reset first, because a Send from the handler can store a new error.
                const std::uint16_t error = sendError_;
                sendError_ = 0;
                Fire(OnDataSent, error);
                // The handler may have closed or reused the socket, and then these poll results no
                // longer apply.
                if (state_ != TSocketState::wsConnected) return;
            }
        }
        // Hang-up and error go the same way, since only recv tells whether data is left, the
        // stream ended or it broke.
        if (revents & (POLLIN | POLLHUP | POLLERR)) CheckReadable();
        return;
    case TSocketState::wsClosed: return;
    }
}

void TWSocket::FinishConnect() {
    int error = 0;
    socklen_t length = sizeof error;
    // Being ready does not mean being connected; SO_ERROR holds the real outcome of the connect.
    if (getsockopt(handle_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) {
        LastError = WinsockError(error);
        ReleaseHandle();
        Fire(OnSessionConnected, LastError);
        return;
    }
    state_ = TSocketState::wsConnected;
    // Nothing is owed yet, so this switches from POLLOUT to POLLIN; unlike after Dup, no
    // OnDataSent follows the connect.
    UpdateEvents();
    Fire(OnSessionConnected, 0);
}

// Data waiting gives OnDataAvailable; the end of the stream closes the socket with its event.
void TWSocket::CheckReadable() {
    char probe;
    // Peeking leaves the byte for Receive. While unread data remains, a closed peer still gives
    // OnDataAvailable, and the close is seen only after the last byte is read.
    ssize_t got = recv(handle_, &probe, 1, MSG_PEEK);
    if (got > 0) return Fire(OnDataAvailable, 0);
    if (got == 0) return CloseWithEvent(0);
    if (errno == EAGAIN || errno == EINTR) return;
    CloseWithEvent(LastSystemError());
}

void TWSocket::FlushSendBuffer() {
    while (handle_ >= 0 && !outgoing_.empty()) {
        std::string_view pending = outgoing_.view();
        // MSG_NOSIGNAL turns a write to a broken connection into an error; the default signal
        // would end the process.
        ssize_t sent = send(handle_, pending.data(), pending.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            outgoing_.drop(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EINTR)) return;
        // Kept until OnPoll passes it to OnDataSent. Emptying the buffer is what lets that event
        // fire, as OnPoll waits for outgoing_ to be empty.
        LastError = sendError_ = LastSystemError();
        outgoing_.clear();
        return;
    }
}

}  // namespace ftpclient
