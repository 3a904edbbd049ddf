/*
 * Owns one file descriptor per object and turns every failed open, read, write or size query into
 * a typed exception that names the file. Opens go through the platform helpers, and a negative
 * descriptor is handed to Refuse, which picks the wording. ReadAt and SendTo carry their own
 * offset and leave the file position alone, while WriteAll and TakeFromPipe advance it, so the
 * order of their calls is the order of the bytes in the file. A written file should end with
 * Finish, because Close, which the destructor and move assignment use, ignores what the system
 * reports.
 */
#include "ftpclient/net/local_file.h"

#include "platform/exception.h"
#include "platform/regular_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ftpclient {

namespace {

std::string Reason(int error) { return std::strerror(error); }

// sendfile has no MSG_NOSIGNAL: while it runs, SIGPIPE is held for this thread, and one that a
// vanished peer raised is taken away again, so the failure is only the call's EPIPE.
class HeldSigpipe {
public:
    HeldSigpipe() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // Noted before blocking, so the destructor can tell a SIGPIPE that was already waiting
        // from one raised while this object lived.
        pendingBefore_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~HeldSigpipe() {
        if (!pendingBefore_) {
            timespec none{0, 0};
            // The zero time-out makes this a poll: it removes a pending SIGPIPE and stops once
            // none is left, without ever waiting.
            while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
            }
        }
        // Comes after the removal, since unblocking with SIGPIPE still pending would deliver it,
        // and its default action ends the process. Restoring the old mask keeps the signal blocked
        // if the caller had blocked it.
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    HeldSigpipe(const HeldSigpipe&) = delete;
    HeldSigpipe& operator=(const HeldSigpipe&) = delete;

private:
    sigset_t pipe_{};
    sigset_t previous_{};
    bool pendingBefore_ = false;
};

template <class Error>
[[noreturn]] void Fail(const char* what, const std::string& name, int error) {
    throw Error(std::string(what) + " \"" + name + "\". " + Reason(error));
}

// A file of the wrong kind, or a link where none is taken, is named with why; any other
// failure with the system's reason.
template <class Error>
[[noreturn]] void Refuse(const char* what, const std::string& name, const std::error_code& error, bool refuseLink) {
    if (error == std::errc::not_supported || (refuseLink && error == std::errc::too_many_symbolic_link_levels))
        throw Error(std::string(what) + " \"" + name + "\": " +
                    (error == std::errc::not_supported ? platform::kNotRegularFileReason : "it is a link"));
    Fail<Error>(what, name, error.value());
}

// The template argument chooses the exception class. The returned descriptor belongs to the
// caller, who must wrap it in a LocalFile or close it.
template <class Error>
int OpenForWriting(const char* what, const std::string& name, int flags, unsigned mode, bool refuseLink) {
    std::error_code error;
    const int fd = platform::OpenWritableFile(AT_FDCWD, name.c_str(), flags | (refuseLink ? O_NOFOLLOW : 0), mode, error);
    if (fd < 0) Refuse<Error>(what, name, error, refuseLink);
    return fd;
}

}  // namespace

LocalFile& LocalFile::operator=(LocalFile&& other) noexcept {
    // Without this check, moving an object onto itself would close its own file.
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        name_ = std::move(other.name_);
        // The source gives up the descriptor; otherwise both destructors would close the same
        // number.
        other.fd_ = -1;
    }
    return *this;
}

LocalFile LocalFile::OpenRead(const std::string& name) {
    struct stat info {};
    std::error_code error;
    const int fd = platform::OpenRegularFile(AT_FDCWD, name.c_str(), 0, info, error);
    if (fd < 0) Refuse<platform::EFOpenError>("Cannot open file", name, error, false);
    return LocalFile(fd, name);
}

void LocalFile::CheckWritable(const std::string& name, bool refuseLink, bool existing) {
    const std::error_code error = platform::CheckWritableTarget(AT_FDCWD, name.c_str(), refuseLink ? O_NOFOLLOW : 0);
    if (!error) return;
    // `existing` changes only the exception class and its text; the check above is the same for
    // both cases.
    if (existing) Refuse<platform::EFOpenError>("Cannot open file", name, error, refuseLink);
    Refuse<platform::EFCreateError>("Cannot create file", name, error, refuseLink);
}

LocalFile LocalFile::Create(const std::string& name, bool refuseLink) {
    // 0666 is the widest mode asked for; the process umask narrows it.
    return LocalFile(OpenForWriting<platform::EFCreateError>("Cannot create file", name, O_CREAT | O_TRUNC, 0666, refuseLink),
                     name);
}

LocalFile LocalFile::OpenAppend(const std::string& name, bool refuseLink) {
    const int fd = OpenForWriting<platform::EFOpenError>("Cannot open file", name, 0, 0, refuseLink);
    if (lseek(fd, 0, SEEK_END) < 0) {
        // Saved first, because close may overwrite errno before the message is built.
        int error = errno;
        ::close(fd);
        Fail<platform::EFOpenError>("Cannot open file", name, error);
    }
    return LocalFile(fd, name);
}

LocalFile LocalFile::CreateExclusive(const std::string& name) {
    return LocalFile(OpenForWriting<platform::EFCreateError>("Cannot create file", name, O_CREAT | O_EXCL, 0600, true), name);
}

std::int64_t LocalFile::Size() const {
    struct stat info {};
    if (fstat(fd_, &info) != 0) Fail<platform::EReadError>("Cannot read file", name_, errno);
    return info.st_size;
}

std::size_t LocalFile::ReadAt(char* buffer, std::size_t count, std::int64_t offset) const {
    for (;;) {
        // pread may deliver fewer bytes than asked before the end of the file, so a caller that
        // needs them all must loop and advance `offset` itself.
        ssize_t got = pread(fd_, buffer, count, offset);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) Fail<platform::EReadError>("Cannot read file", name_, errno);
    }
}

void LocalFile::WriteAll(const char* bytes, std::size_t count) {
    // A write may take only part: with 16 bytes given and 10 taken, the next pass writes the
    // remaining 6. EINTR repeats the call with nothing advanced.
    while (count > 0) {
        ssize_t done = ::write(fd_, bytes, count);
        if (done < 0) {
            if (errno == EINTR) continue;
            Fail<platform::EWriteError>("Cannot write file", name_, errno);
        }
        bytes += done;
        count -= static_cast<std::size_t>(done);
    }
}

long LocalFile::SendTo(int socket, std::int64_t offset, std::size_t count) const {
    // sendfile advances this local copy, not the file's own position, so the caller must add the
    // result to its offset.
    off_t position = offset;
    long result = 0;
    int error = 0;
    {
        HeldSigpipe held;
        result = sendfile(socket, fd_, &position, count);
        // Kept inside the block because the system calls in HeldSigpipe's destructor can change
        // errno; it is put back once they are done.
        error = errno;
    }
    errno = error;
    return result;
}

bool LocalFile::TakeFromPipe(int pipe, std::size_t count) {
    bool movedAny = false;
    while (count > 0) {
        ssize_t moved = splice(pipe, nullptr, fd_, nullptr, count, SPLICE_F_MOVE);
        if (moved < 0 && errno == EINTR) continue;
        // EINVAL on the first attempt means splice does not work for this file, and the caller can
        // still copy the bytes itself. After a partial move it is an ordinary failure, since false
        // promises that nothing was moved.
        if (moved < 0 && errno == EINVAL && !movedAny) return false;
        // A result of 0 means the pipe ended before `count` bytes came, for example after 6 of 10.
        // errno is not set then, so EIO stands in.
        if (moved <= 0) Fail<platform::EWriteError>("Cannot write file", name_, moved < 0 ? errno : EIO);
        movedAny = true;
        count -= static_cast<std::size_t>(moved);
    }
    return true;
}

void LocalFile::Finish() {
    if (fd_ < 0) return;
    int fd = fd_;
    // Cleared before closing, so that when Fail throws, the destructor does not close the number
    // again. A second Finish then does nothing.
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) Fail<platform::EWriteError>("Cannot write file", name_, errno);
}

void LocalFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::int64_t LocalFileSizeOf(const std::string& name) {
    return LocalFile::OpenRead(name).Size();
}

}  // namespace ftpclient
