/*
 * Saves a raw listing to a file in the given folder, each line followed by CR LF. The content goes
 * to a temporary file beside the target, which is renamed over it only after writing and closing
 * succeed, so a failed save leaves the earlier file in place. Errors reach the caller as
 * std::system_error.
 */
#include "ftpclient/listing/remote_dir_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace ftpclient {

namespace {

[[noreturn]] void Fail(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

int CreateTemporary(const std::string& target, std::string& name) {
    // The process id and the shared atomic counter keep names apart between processes and threads;
    // O_EXCL catches a leftover file, and the next number is tried.
    static std::atomic<unsigned> counter{0};
    for (;;) {
        name = target + "." + std::to_string(getpid()) + "." + std::to_string(counter++) + ".tmp";
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno, so one is supplied for the caller to report.
        if (written == 0) errno = EIO;
        if (written <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

void SaveRemoteDir(const std::string& folder, const std::vector<std::string>& rawListing) {
    std::string target = folder;
    if (!target.empty() && target.back() != '/') target += '/';
    target += kRemoteDirFileName;

    // The whole file in one buffer and one write.
    std::size_t size = 0;
    for (const std::string& line : rawListing) size += line.size() + 2;
    std::string content;
    content.reserve(size);
    for (const std::string& line : rawListing) content.append(line).append("\r\n");

    std::string temporary;
    int fd = CreateTemporary(target, temporary);
    if (fd < 0) Fail(errno, "Cannot create " + target);
    int error = WriteAll(fd, content) ? 0 : errno;
    // close can report a failed write too; an earlier error takes precedence.
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        // The error was saved beforehand because unlink may overwrite errno.
        unlink(temporary.c_str());
        Fail(error, "Cannot write " + target);
    }
}

}  // namespace ftpclient
