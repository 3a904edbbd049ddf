/*
 * Opens files without waiting for a partner at the other end and refuses those of the wrong kind.
 * Both openers pass O_NONBLOCK and then judge the opened descriptor with fstat, so the verdict is
 * about the file really opened, even if the name was given to another one meanwhile. Writing also
 * checks the name beforehand through CheckWritableTarget. A refused descriptor is closed here; one
 * that is returned belongs to the caller.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

std::error_code AcceptedKind(mode_t mode, WritableKinds kinds) {
    if (kinds == WritableKinds::RegularOrPipe && S_ISFIFO(mode)) return {};
    return RegularFileKind(mode);
}

}  // namespace

std::error_code RegularFileKind(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return std::make_error_code(std::errc::is_a_directory);
    return std::make_error_code(std::errc::not_supported);
}

// The system's text for errc::not_supported would speak of an operation, not of the kind of file.
std::string FileErrorReason(const std::error_code& error) {
    if (error == std::errc::not_supported) return kNotRegularFileReason;
    return error.message();
}

int OpenRegularFile(int folder, const char* path, int extraFlags, struct stat& info, std::error_code& error) {
    const int fd = openat(folder, path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags);
    if (fd < 0) {
        error = LastError();
        return -1;
    }
    // The kind is judged only after fstat succeeded, as `info` is not filled otherwise.
    error = fstat(fd, &info) != 0 ? LastError() : RegularFileKind(info.st_mode);
    if (!error) return fd;
    close(fd);
    return -1;
}

std::error_code ReadRegularFile(const std::string& path, std::string& content) {
    struct stat info{};
    std::error_code error;
    const int fd = OpenRegularFile(AT_FDCWD, path.c_str(), 0, info, error);
    if (fd < 0) return error;
    // Cleared only once the file is open, so a refused file leaves the caller's string as it was.
    content.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            error = LastError();
            break;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return error;
}

std::error_code CheckWritableTarget(int folder, const char* path, int flags, WritableKinds kinds) {
    struct stat info{};
    // With O_NOFOLLOW the link itself is examined, which is the only way S_ISLNK below can be
    // true; otherwise the answer is about the link's target.
    if (fstatat(folder, path, &info, (flags & O_NOFOLLOW) ? AT_SYMLINK_NOFOLLOW : 0) != 0)
        return errno == ENOENT ? std::error_code() : LastError();
    if (S_ISLNK(info.st_mode)) return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return AcceptedKind(info.st_mode, kinds);
}

int OpenWritableFile(int folder, const char* path, int flags, unsigned mode, std::error_code& error,
                     WritableKinds kinds) {
    error = CheckWritableTarget(folder, path, flags, kinds);
    if (error) return -1;
    // What took the name since the look above is refused by the look below: a pipe without a
    // reader fails this open (ENXIO) rather than holding it.
    const int fd = openat(folder, path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags, mode);
    if (fd < 0) {
        // Where pipes are not wanted, ENXIO becomes the same refusal that the first look gives.
        // Where they are, it is passed on, so the caller can tell that no reader is there yet.
        error = errno == ENXIO && kinds == WritableKinds::RegularOnly ? std::make_error_code(std::errc::not_supported)
                                                                       : LastError();
        return -1;
    }
    struct stat info{};
    error = fstat(fd, &info) != 0 ? LastError() : AcceptedKind(info.st_mode, kinds);
    // Clears this one flag and keeps the others, such as O_APPEND.
    if (!error && S_ISREG(info.st_mode) && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = LastError();
    if (!error) return fd;
    close(fd);
    return -1;
}

}  // namespace platform
