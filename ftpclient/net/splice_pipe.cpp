/*
 * Wraps a non-blocking pipe for splicing socket data: Open must succeed first, FromSocket fills
 * the pipe, and its bytes leave through the read end or, by ReadBack, into memory.
 */
#include "ftpclient/net/splice_pipe.h"

#include "platform/exception.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ftpclient {

bool SplicePipe::Open(std::size_t capacity) {
    Close();
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    read_ = ends[0];
    write_ = ends[1];
    // A larger pipe means fewer calls per megabyte; a refused size keeps the default.
    int size = fcntl(write_, F_SETPIPE_SZ, static_cast<int>(capacity));
    if (size < 0) size = fcntl(write_, F_GETPIPE_SZ);
    if (size <= 0) {
        Close();
        return false;
    }
    // The kernel may round the size up; the smaller value holds, so asking for 100000 bytes and
    // getting 131072 leaves 100000 as the limit.
    capacity_ = std::min(capacity, static_cast<std::size_t>(size));
    return true;
}

ssize_t SplicePipe::FromSocket(int socket) {
    for (;;) {
        ssize_t moved = splice(socket, nullptr, write_, nullptr, capacity_, SPLICE_F_MOVE | SPLICE_F_NONBLOCK);
        if (moved >= 0 || errno != EINTR) return moved;
    }
}

void SplicePipe::ReadBack(char* buffer, std::size_t count) {
    while (count > 0) {
        ssize_t got = ::read(read_, buffer, count);
        if (got < 0 && errno == EINTR) continue;
        // A read of 0 sets no errno, so EIO is reported; an empty pipe fails with EAGAIN, as reads
        // never wait.
        if (got <= 0) throw platform::EReadError(std::string("Cannot read pipe. ") + std::strerror(got < 0 ? errno : EIO));
        buffer += got;
        count -= static_cast<std::size_t>(got);
    }
}

void SplicePipe::Close() {
    if (read_ >= 0) ::close(read_);
    if (write_ >= 0) ::close(write_);
    read_ = write_ = -1;
    capacity_ = 0;
}

}  // namespace ftpclient
