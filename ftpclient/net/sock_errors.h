#pragma once
// The socket component's exceptions and the Windows Sockets error numbers that its texts
// carry: errno values are mapped onto them, so "Unknown Error No. 10054" means the same
// reset on every platform.
#include "platform/exception.h"

#include <cstdint>

namespace ftpclient {

class ESockError : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// A wait for data that ended by cancel.
class EAbortError : public ESockError {
public:
    using ESockError::ESockError;
};

inline constexpr std::uint16_t WSAEINTR = 10004;
inline constexpr std::uint16_t WSAEBADF = 10009;
inline constexpr std::uint16_t WSAEACCES = 10013;
inline constexpr std::uint16_t WSAEFAULT = 10014;
inline constexpr std::uint16_t WSAEINVAL = 10022;
inline constexpr std::uint16_t WSAEMFILE = 10024;
inline constexpr std::uint16_t WSAEWOULDBLOCK = 10035;
inline constexpr std::uint16_t WSAEINPROGRESS = 10036;
inline constexpr std::uint16_t WSAEALREADY = 10037;
inline constexpr std::uint16_t WSAENOTSOCK = 10038;
inline constexpr std::uint16_t WSAEMSGSIZE = 10040;
inline constexpr std::uint16_t WSAEADDRINUSE = 10048;
inline constexpr std::uint16_t WSAEADDRNOTAVAIL = 10049;
inline constexpr std::uint16_t WSAENETDOWN = 10050;
inline constexpr std::uint16_t WSAENETUNREACH = 10051;
inline constexpr std::uint16_t WSAENETRESET = 10052;
inline constexpr std::uint16_t WSAECONNABORTED = 10053;
inline constexpr std::uint16_t WSAECONNRESET = 10054;
inline constexpr std::uint16_t WSAENOBUFS = 10055;
inline constexpr std::uint16_t WSAEISCONN = 10056;
inline constexpr std::uint16_t WSAENOTCONN = 10057;
inline constexpr std::uint16_t WSAESHUTDOWN = 10058;
inline constexpr std::uint16_t WSAETIMEDOUT = 10060;
inline constexpr std::uint16_t WSAECONNREFUSED = 10061;
inline constexpr std::uint16_t WSAEHOSTUNREACH = 10065;
inline constexpr std::uint16_t WSAHOST_NOT_FOUND = 11001;
inline constexpr std::uint16_t WSATRY_AGAIN = 11002;
inline constexpr std::uint16_t WSANO_RECOVERY = 11003;

// The Windows Sockets number for an errno value (0 stays 0).
[[nodiscard]] std::uint16_t WinsockError(int errnoValue);
// The Windows Sockets number for a getaddrinfo result.
[[nodiscard]] std::uint16_t WinsockLookupError(int gaiResult);

}  // namespace ftpclient
