// TPowersock: host lookup, connecting, disconnecting, requiring a connection and cancel.
#include "ftpclient/net/host_lookup.h"
#include "ftpclient/net/psock.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>

namespace ftpclient {

namespace {

constexpr std::size_t MaxHostName = 127;

}  // namespace

// The address is stored before the message is handled, so it is in place when LookUpHost's wait
// ends. An error leaves 0.
void TPowersock::OnLookupDone(std::uint16_t error, std::uint32_t address) {
    lookupAddress_ = error == 0 ? address : 0;
    HandleSocketMessage({WM_PSOCK_LISTEN, 0, error});
}

void TPowersock::ResolveHost() {
    StatusMessage(8, "Resolve Host");
    std::string name = Proxy.empty() ? Host : Proxy;
    // Cuts at the first NUL or after 127 characters, whichever comes first. Without a NUL, find
    // returns npos, so a name of 200 characters keeps 127.
    name = name.substr(0, std::min(name.find('\0'), MaxHostName));
    RemoteAddress.sin_family = AF_INET;
    in_addr_t dotted = inet_addr(name.c_str());
    // A dotted address needs no lookup, and OnHostResolved is not called for it.
    if (dotted != INADDR_NONE) {
        RemoteAddress.sin_addr.s_addr = dotted;
        return;
    }
    RemoteAddress.sin_addr.s_addr = 0;  // so when the lookup fails
    RemoteAddress.sin_addr.s_addr = LookUpHost(name);
    if (OnHostResolved) OnHostResolved(*this);
}

std::uint32_t TPowersock::LookUpHost(const std::string& name) {
    TimerOn();
    AsyncDone = false;
    lookupAddress_ = 0;
    // The callback holds the object's id, not `this`: if the socket is gone when the result
    // arrives, Find returns null and the result is dropped.
    lookup_ = std::make_unique<HostLookup>(pump_, name, [id = objectId_](const LookupResult& result) {
        if (TPowersock* socket = Find(id)) socket->OnLookupDone(result.error, result.address);
    });
    do {
        WaitCycle();
    } while (!AsyncDone && !TimedOut && !CancelPending && !Terminating());
    TimerOff();
    if (Terminating()) CancelPending = true;
    // The order decides which reason is reported when several apply: time-out, then cancel, then a
    // failed lookup.
    if (TimedOut) throw ESockError("Host Lookup Timed Out");
    if (CancelPending) throw ESockError("Host Lookup Canceled");
    if (!LastEventOk) throw ESockError("Host Lookup Failed");
    return lookupAddress_;
}

void TPowersock::StartConnect() {
    state_ = LinkState::Connecting;
    int result = ::connect(SocketHandle, reinterpret_cast<const sockaddr*>(&RemoteAddress), sizeof RemoteAddress);
    // On a non-blocking socket EINPROGRESS is the normal start, and after EINTR the connect goes
    // on by itself; both are awaited by Connect.
    if (result != 0 && errno != EINPROGRESS && errno != EINTR) {
        // Refused at once: reported like a connect notification that carries the error.
        state_ = LinkState::Idle;
        Post(WM_PSOCK_SELECT, FD_CONNECT, WinsockError(errno));
    }
    UpdateWatch();
}

void TPowersock::Connect() {
    StatusMessage(8, "Connecting");
    CancelPending = false;
    refusedLine_.clear();
    if (SocketConnected) throw ESockError("Already connected");
    int attempts = 0;
    do {
        try {
            ResolveHost();
        } catch (const ESockError& error) {
            std::string text = error.what();
            // These texts must match the ones LookUpHost throws. They end Connect at once, while
            // other lookup failures become address 0 and give OnInvalidHost a chance.
            if (text == "Host Lookup Timed Out" || text == "Host Lookup Canceled") throw;
            RemoteAddress.sin_addr.s_addr = 0;
        }
        if (RemoteAddress.sin_addr.s_addr == 0) {
            // OnInvalidHost is asked only once. If it reports the host as handled, the lookup runs
            // again, and a second null address raises.
            if (attempts > 0 || !OnInvalidHost) throw ESockError("Null Remote Address");
            bool handled = false;
            OnInvalidHost(handled);
            if (!handled) throw ESockError("Null Remote Address");
            ++attempts;
        }
    } while (!Terminating() && !CancelPending && RemoteAddress.sin_addr.s_addr == 0);
    if (Terminating()) CancelPending = true;
    if (CancelPending) {
        // A failure while disconnecting is dropped, so the caller sees the cancel as the reason.
        try {
            Disconnect();
        } catch (...) {
        }
        throw ESockError("Connection Canceled");
    }
    RemoteAddress.sin_family = AF_INET;
    RemoteAddress.sin_port = htons(static_cast<std::uint16_t>(Proxy.empty() ? Port : ProxyPort));
    AsyncDone = false;
    // A false left by an earlier event would end the wait below after one cycle and count as a
    // failed connect.
    LastEventOk = true;
    StartConnect();
    // The time-out starts afresh here, separate from the lookup's: with Timeout at 5000, a lookup
    // of 4 seconds followed by a connect of 4 seconds still succeeds.
    TimerOn();
    do {
        WaitCycle();
    } while (!SocketConnected && !TimedOut && !CancelPending && LastEventOk && !Terminating());
    TimerOff();
    if (Terminating()) CancelPending = true;
    if (!TimedOut && !CancelPending && LastEventOk) return;
    if (OnConnectionFailed) OnConnectionFailed(*this);
    // A socket whose connect failed or is still under way is never used again: a second
    // connect on it could report a connection that is not there.
    SocketConnected = false;
    ReplaceSocket();
    if (TimedOut) throw ESockError("Connection Timed Out");
    if (CancelPending) throw ESockError("Connection Canceled");
    throw ESockError("Connection Failed");
}

void TPowersock::Disconnect() {
    StatusMessage(8, "Disconnecting");
    RequestCloseSocket();
}

// The handler is asked at most once, and its word is not enough: after it says handled, the loop
// tests SocketConnected again and raises if there is still no connection.
void TPowersock::RequireConnection() {
    bool asked = false;
    while (!SocketConnected) {
        if (asked || !OnConnectionRequired) throw platform::Exception("Not Connected");
        bool handled = false;
        asked = true;
        OnConnectionRequired(handled);
        if (!handled) throw platform::Exception("Not Connected");
    }
}

// Only sets the flag; a running wait notices it after its current cycle and raises from there.
void TPowersock::Cancel() {
    CancelPending = true;
    StatusMessage(8, "Canceling");
}

}  // namespace ftpclient
