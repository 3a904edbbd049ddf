#include "platform/file_replace.h"

#include "platform/file_protection.h"
#include "platform/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

namespace platform {

namespace {

// What the umask allows a new file. Read, not set and reset: the umask is the whole process's,
// and a program started meanwhile would inherit it.
unsigned NewFileMode() {
    std::ifstream status("/proc/self/status");
    unsigned mask = 022;
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Umask:")) mask = static_cast<unsigned>(std::stoul(line.substr(6), nullptr, 8));
    return 0666 & ~mask;
}

// The owner first: a change of owner clears the set-id bits that the mode then sets.
int Protect(int fd, unsigned mode, const std::optional<FileOwner>& owner) {
    if (owner) {
        struct stat info{};
        if (::fstat(fd, &info) != 0) return errno;
        const bool another = info.st_uid != owner->user || info.st_gid != owner->group;
        if (another && ::fchown(fd, owner->user, owner->group) != 0) return errno;
    }
    return ::fchmod(fd, mode) == 0 ? 0 : errno;
}

}  // namespace

std::error_code ReplaceFileContents(const std::string& path, std::string_view content, unsigned mode,
                                    std::optional<FileOwner> owner) {
    std::string temporary;
    int fd = CreateTemporaryBeside(path, temporary);
    if (fd < 0) return {errno, std::generic_category()};
    int error = Protect(fd, mode, owner);
    for (std::size_t done = 0; error == 0 && done < content.size();) {
        ssize_t put = ::write(fd, content.data() + done, content.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) error = put < 0 ? errno : EIO;
        else done += static_cast<std::size_t>(put);
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    return {error, std::generic_category()};
}

std::error_code ReplaceUserFile(const std::string& path, std::string_view content) {
    const std::string target = PathBehindLinks(path);
    const ReplacedFile old = CheckReplaceable(AT_FDCWD, target);
    if (old.error) return old.error;
    if (!old.mode) return ReplaceFileContents(target, content, NewFileMode());
    return ReplaceFileContents(target, content, *old.mode, old.owner);
}

}  // namespace platform
