#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

void OpenClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The descriptors below this one are open by now, so open() hands out this number.
        if (open("/dev/null", O_RDWR) != fd) _exit(127);
    }
}

}  // namespace platform
