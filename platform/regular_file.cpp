#include "platform/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int OpenRegularFile(int folder, const char* path, int extraFlags, struct stat& info, std::error_code& error) {
    const int fd = openat(folder, path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags);
    if (fd < 0) {
        error = {errno, std::generic_category()};
        return -1;
    }
    if (fstat(fd, &info) != 0) {
        error = {errno, std::generic_category()};
    } else if (S_ISDIR(info.st_mode)) {
        error = std::make_error_code(std::errc::is_a_directory);
    } else if (!S_ISREG(info.st_mode)) {
        error = std::make_error_code(std::errc::not_supported);
    } else {
        error.clear();
        return fd;
    }
    close(fd);
    return -1;
}

}  // namespace platform
