/*
 * Creates an empty hidden file beside a target and returns its path with the descriptor already
 * closed. The process id and a shared counter make the name, O_EXCL settles whether it is free,
 * and failures leave through Fail.
 */
#include "runner/local/partial_file.h"

#include "platform/exception.h"
#include "platform/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

namespace runner {

namespace {

[[noreturn]] void Fail(const std::string& target, int error) {
    throw platform::EFCreateError("Cannot create file \"" + target + "\". " + std::strerror(error));
}

}  // namespace

std::string CreatePartialFileBeside(const std::string& target, std::optional<unsigned> mode) {
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string_view name = std::string_view(target).substr(folder.size());
    for (;;) {
        const std::string suffix = ".part-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        // Leaves room for the leading dot and the suffix: with a NAME_MAX of 255 and
        // ".part-1234-0", 242 bytes of the name remain.
        const std::size_t kept = platform::WholeCharactersWithin(name, NAME_MAX - 1 - suffix.size());
        const std::string path = folder + "." + std::string(name.substr(0, kept)) + suffix;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) Fail(target, errno);
        // fchmod sets the bits past the umask. Its errno is kept here because close may overwrite
        // it.
        const int error = mode && ::fchmod(fd, *mode) != 0 ? errno : 0;
        ::close(fd);
        if (error != 0) {
            ::unlink(path.c_str());
            Fail(target, error);
        }
        return path;
    }
}

}  // namespace runner
