/*
 * Creates a uniquely named file beside the target, writes and syncs the content, and renames it
 * into place; each step runs only while the earlier ones succeeded, and the temporary file is
 * deleted on failure.
 */
#include "editor/core/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace editor {

bool WriteFileReplacing(const std::string& path, const std::string& content, unsigned mode, std::string& error) {
    std::string temporary = path + ".new-XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // mkostemp creates the file for its owner only, so the requested mode is set explicitly,
    // unaffected by the umask.
    bool written = ::fchmod(fd, mode) == 0;
    for (std::size_t done = 0; written && done < content.size();) {
        ssize_t put = ::write(fd, content.data() + done, content.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) written = false;
        else done += static_cast<std::size_t>(put);
    }
    written = written && ::fsync(fd) == 0;
    // A write that returns 0 may leave errno at zero, hence the fallback to EIO.
    if (!written) error = std::strerror(errno ? errno : EIO);
    if (::close(fd) != 0 && written) {
        written = false;
        error = std::strerror(errno);
    }
    if (written && ::rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        error = std::strerror(errno);
    }
    if (!written) ::unlink(temporary.c_str());
    return written;
}

}  // namespace editor
