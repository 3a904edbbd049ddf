#include "platform/file_replace.h"

#include "platform/file_protection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::error_code ReplaceFileContents(const std::string& path, std::string_view content, unsigned mode) {
    std::string temporary = path + ".new-XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return {errno, std::generic_category()};
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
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

unsigned NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::error_code SaveRegularFile(const std::string& path, std::string_view content) {
    const std::string target = PathBehindLinks(path);
    const ReplacedFile old = CheckReplaceable(AT_FDCWD, target);
    if (old.error) return old.error;
    return ReplaceFileContents(target, content, old.mode.value_or(NewFileMode()));
}

}  // namespace platform
