/*
 * Maps errno values and getaddrinfo results onto Windows Sockets numbers through two switches
 * without state; the lookup mapping hands system failures on to the errno mapping.
 */
#include "ftpclient/net/sock_errors.h"

#include <netdb.h>

#include <cerrno>

namespace ftpclient {

// Several errno values can share a number: a bad descriptor (EBADF) reads as WSAENOTSOCK, not
// WSAEBADF, and EPIPE as WSAECONNABORTED.
std::uint16_t WinsockError(int errnoValue) {
    switch (errnoValue) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case ENOTSOCK: return WSAENOTSOCK;
    case EACCES: case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: case ENFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEINPROGRESS;
    case EALREADY: return WSAEALREADY;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: case EPIPE: return WSAECONNABORTED;
    case ECONNRESET: return WSAECONNRESET;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: case EHOSTDOWN: return WSAEHOSTUNREACH;
    // Outside the range of Windows Sockets numbers, so it never reads as one of them.
    default: return static_cast<std::uint16_t>(20000 + (errnoValue % 10000));
    }
}

std::uint16_t WinsockLookupError(int gaiResult) {
    switch (gaiResult) {
    case 0: return 0;
    case EAI_AGAIN: return WSATRY_AGAIN;
    case EAI_FAIL: return WSANO_RECOVERY;
    // EAI_SYSTEM leaves the real cause in errno, so this function must run before another call can
    // overwrite it.
    case EAI_SYSTEM: return WinsockError(errno);
    // Every other failure, EAI_NONAME among them, counts as an unknown host.
    default: return WSAHOST_NOT_FOUND;
    }
}

}  // namespace ftpclient
