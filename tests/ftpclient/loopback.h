#pragma once
// Small blocking loopback peers for the socket tests: a listener on 127.0.0.1 whose
// connections a test thread serves, and helpers that send, receive and connect.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace loopback {

inline std::uint16_t PortOf(int socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

inline bool WaitReadable(int fd, int timeoutMs = 10000) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) > 0;
}

inline void SendAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Reads until `count` bytes came, the peer closed, or 10 s passed without data.
inline std::string ReceiveCount(int fd, std::size_t count) {
    std::string result;
    char buffer[65536];
    while (result.size() < count && WaitReadable(fd)) {
        ssize_t n = recv(fd, buffer, std::min(sizeof buffer, count - result.size()), 0);
        if (n <= 0) break;
        result.append(buffer, static_cast<std::size_t>(n));
    }
    return result;
}

// Reads until the peer closes (or 10 s pass without data).
inline std::string ReceiveAll(int fd) {
    std::string result;
    char buffer[65536];
    while (WaitReadable(fd)) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        result.append(buffer, static_cast<std::size_t>(n));
    }
    return result;
}

// One line up to and including LF.
inline std::string ReceiveLine(int fd) {
    std::string line;
    char c;
    while (WaitReadable(fd)) {
        if (recv(fd, &c, 1, 0) != 1) break;
        line += c;
        if (c == '\n') break;
    }
    return line;
}

inline void Reset(int fd) {
    linger option{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &option, sizeof option);
    close(fd);
}

inline int ConnectTo(std::uint16_t port, const char* address = "127.0.0.1") {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    inet_pton(AF_INET, address, &target.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Connects to 127.0.0.1:port from another loopback address, as a second local peer would.
inline int ConnectFrom(std::uint16_t port, const char* source) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A port on 127.0.0.1 that nothing listens on.
inline std::uint16_t ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    std::uint16_t port = PortOf(fd);
    close(fd);
    return port;
}

// Listens on 127.0.0.1; serve() runs a function on the first accepted connection on a
// thread of its own, which the destructor joins.
class Listener {
public:
    explicit Listener(int backlog = 4) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, backlog) != 0)
            throw std::runtime_error("loopback listener failed");
        port_ = PortOf(fd_);
    }
    ~Listener() {
        if (thread_.joinable()) thread_.join();
        close(fd_);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    std::uint16_t port() const { return port_; }
    int fd() const { return fd_; }

    // Accepts one connection (waiting at most 10 s); -1 when none came.
    int acceptOne() {
        if (!WaitReadable(fd_)) return -1;
        return accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    }

    // Waits until the served connection's function has returned.
    void join() {
        if (thread_.joinable()) thread_.join();
    }

    void serve(std::function<void(int client)> body) {
        thread_ = std::thread([this, body = std::move(body)] {
            int client = acceptOne();
            if (client < 0) return;
            body(client);
            close(client);
        });
    }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

}  // namespace loopback
