#include "platform/syslog_socket.h"

#include "platform/exception.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

std::string SyslogSocketPath() {
    const char* path = std::getenv("HALCREST_SYSLOG_SOCKET");
    return path && *path ? path : "/dev/log";
}

void SendSyslogDatagram(const std::string& path, std::string_view message) {
    const auto failure = [&](int code) {
        return Exception("Cannot write to the system log at " + path + ": " + std::strerror(code));
    };
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) throw failure(ENAMETOOLONG);
    std::memcpy(address.sun_path, path.data(), path.size());

    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw failure(errno);
    ssize_t sent;
    do {
        sent = sendto(fd, message.data(), message.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
                      sizeof address);
    } while (sent < 0 && errno == EINTR);
    const int code = errno;
    close(fd);
    if (sent < 0) throw failure(code);
}

}  // namespace platform
