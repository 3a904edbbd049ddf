// TPowersock: a listening data socket and accepting its one connection.
#include "ftpclient/net/psock.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace ftpclient {

void TPowersock::Listen() {
    StatusMessage(8, "Listening");
    // RemoteAddress serves here as the local address to bind. Accept later overwrites it with the
    // address of the peer.
    RemoteAddress = sockaddr_in{};
    RemoteAddress.sin_family = AF_INET;
    RemoteAddress.sin_port = htons(static_cast<std::uint16_t>(Port));
    RemoteAddress.sin_addr.s_addr = ListenAddress;
    AsyncDone = false;
    // A failed bind must not fall back to a port on every address, so it is raised.
    if (bind(SocketHandle, reinterpret_cast<const sockaddr*>(&RemoteAddress), sizeof RemoteAddress) != 0 ||
        listen(SocketHandle, 1) != 0) {
        std::uint16_t error = WinsockError(errno);
        LastSocketError = error;
        throw ESockError("Unknown Error No. " + std::to_string(error));
    }
    // UpdateWatch chooses its events from state_ and acceptSignalled_, so both are set before the
    // notifications are selected.
    state_ = LinkState::Listening;
    acceptSignalled_ = false;
    SelectNotifications(FD_ACCEPT, WM_PSOCK_LISTEN);
}

// Returns a non-blocking descriptor that the caller owns. The listening socket stays open until
// AdoptAcceptedSocket replaces it.
int TPowersock::Accept() {
    for (;;) {
        while (!AsyncDone && !CancelPending && !Terminating()) WaitCycle();
        if (Terminating()) CancelPending = true;
        if (CancelPending) throw ESockError("Accepting Canceled");
        // AsyncDone is set for a failed notification too, and LastEventOk tells the two apart.
        if (!LastEventOk) throw ESockError("Error creating Data Connection");
        StatusMessage(4, "Accepting");
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        int accepted;
        do {
            accepted =
                accept4(SocketHandle, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        } while (accepted < 0 && errno == EINTR);
        if (accepted < 0) {
            LastSocketError = WinsockError(errno);
            throw ESockError("Error creating Data Connection");
        }
        if (AcceptOnlyFrom && peer.sin_addr.s_addr != *AcceptOnlyFrom) {
            ::close(accepted);
            StatusMessage(8, "Refused a data connection from another address");
            // The accept watch fires once per signal. Clearing both flags and updating the watch
            // arms it again, otherwise the next pass would never see the expected peer.
            AsyncDone = false;
            acceptSignalled_ = false;
            UpdateWatch();
            continue;
        }
        RemoteAddress = peer;
        // A callback may have cancelled meanwhile. The descriptor has no other owner yet, so it is
        // closed before the throw.
        if (CancelPending) {
            ::close(accepted);
            CancelPending = false;
            throw EAbortError("Socket send aborted");
        }
        return accepted;
    }
}

void TPowersock::AdoptAcceptedSocket(int acceptedSocket) {
    // CloseHandle also resets state_ to Idle, so it must run before the new handle and state are
    // set.
    CloseHandle();
    SocketHandle = acceptedSocket;
    state_ = LinkState::Connected;
    ConnectionError = 0;
    SelectNotifications(FD_ALL_EVENTS, WM_PSOCK_SELECT);
}

}  // namespace ftpclient
