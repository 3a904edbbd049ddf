/*
 * Opens a non-blocking Unix datagram socket for each call, connects it and sends the message in
 * one piece. When the receiver is full, the send turns into a poll that also watches the cancel
 * descriptor, so the wait ends with room, cancellation or the deadline. Failures leave as
 * exceptions built by one helper.
 */
#include "platform/syslog_socket.h"

#include "platform/cancel_signals.h"
#include "platform/exception.h"
#include "platform/file_descriptor.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// How long an event waits for room at a log that is not read (a stuck log daemon).
constexpr std::chrono::seconds kRoomWait{2};

}  // namespace

std::string SyslogSocketPath() {
    const char* path = std::getenv("HALCREST_SYSLOG_SOCKET");
    return path && *path ? path : "/dev/log";
}

void SendSyslogDatagram(const std::string& path, std::string_view message) {
    const auto failure = [&](const std::string& reason) {
        return Exception("Cannot write to the system log at " + path + ": " + reason);
    };
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed, so refusing a path that would fill sun_path keeps a terminating
    // zero: with 108 bytes there, 107 is the longest accepted.
    if (path.size() >= sizeof address.sun_path) throw failure(std::strerror(ENAMETOOLONG));
    std::memcpy(address.sun_path, path.data(), path.size());

    const FileDescriptor socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0) throw failure(std::strerror(errno));
    // Connected, so that a poll for room wakes when the reader takes a datagram.
    if (connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw failure(std::strerror(errno));
    const auto deadline = std::chrono::steady_clock::now() + kRoomWait;
    for (;;) {
        if (send(socket.get(), message.data(), message.size(), MSG_NOSIGNAL) >= 0) return;
        if (errno == EINTR) continue;
        if (errno != EAGAIN) throw failure(std::strerror(errno));
        // Rounded up, so that 0.4 ms left polls for 1 ms instead of giving up early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw failure("No room for the event within " + std::to_string(kRoomWait.count()) + " s: nothing reads the log");
        pollfd watch[2] = {{socket.get(), POLLOUT, 0}, {CancelSignalFd(), POLLIN, 0}};
        // A timed-out or interrupted poll just loops: the next send decides, and retries cannot
        // extend the deadline.
        if (poll(watch, 2, static_cast<int>(left.count())) > 0 && watch[1].revents != 0) throw failure("Cancelled");
    }
}

}  // namespace platform
