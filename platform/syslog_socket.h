#pragma once
// Sends syslog datagrams to the local log socket.
#include <string>
#include <string_view>

namespace platform {

// $HALCREST_SYSLOG_SOCKET when set, else "/dev/log".
std::string SyslogSocketPath();

// One datagram to the Unix datagram socket at `path`; raises platform::Exception naming the
// socket and the reason when it cannot be delivered: also when the socket has no room for it
// within two seconds (nothing reads it), or a cancel signal arrives while it waits.
void SendSyslogDatagram(const std::string& path, std::string_view message);

}  // namespace platform
