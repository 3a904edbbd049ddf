/*
 * Writes and reads text files, including pipes whose other end is not ready yet. Where a pipe
 * would hold things up, the caller's ReadyWait is asked to wait, and its false answer ends the
 * operation with ECANCELED. The writer loops until the whole text is out; the reader's AtEnd and
 * ReadLine both draw on the one buffer that Fill renews.
 */
#include "runner/local/text_file.h"

#include "platform/regular_file.h"
#include "runner/script/file_names.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace runner {

namespace {

[[noreturn]] void RaiseSystemError(const std::string& path) {
    throw std::system_error(errno, std::generic_category(), path);
}

[[noreturn]] void RaiseCancelled() { throw std::system_error(ECANCELED, std::generic_category()); }

bool IsPipe(const std::string& systemPath) {
    struct stat info{};
    return stat(systemPath.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// The kind of file opened. A folder opens for reading on Linux; the script's text file must
// not be one.
mode_t OpenedFileMode(int fd, const std::string& path) {
    struct stat info{};
    int error = fstat(fd, &info) != 0 ? errno : 0;
    if (error == 0 && S_ISDIR(info.st_mode)) error = EISDIR;
    if (error == 0) return info.st_mode;
    // The reader's constructor is still running when this throws, so its destructor will not close
    // the descriptor.
    close(fd);
    throw std::system_error(error, std::generic_category(), path);
}

}  // namespace

TextFileWriter::TextFileWriter(const std::string& path, bool append, ReadyWait wait) : wait_(std::move(wait)) {
    const int flags = O_CREAT | (append ? O_APPEND : O_TRUNC);
    const std::string systemPath = ToSystemPath(path);
    std::error_code error;
    // A pipe refuses this open (ENXIO) while it has no reader: try again until one comes.
    while ((fd_ = platform::OpenWritableFile(AT_FDCWD, systemPath.c_str(), flags, 0666, error,
                                             platform::WritableKinds::RegularOrPipe)) < 0) {
        if (error == std::errc::interrupted) continue;
        // ENXIO can also come from other kinds of file, so only a path that is a pipe is tried
        // again.
        if (error != std::errc::no_such_device_or_address || !IsPipe(systemPath)) throw std::system_error(error, path);
        if (!wait_(-1, 0)) RaiseCancelled();
    }
}

// An error from close is lost here; a caller that must know of it calls Close first.
TextFileWriter::~TextFileWriter() {
    if (fd_ >= 0) close(fd_);
}

void TextFileWriter::Write(const std::string& text) {
    if (fd_ < 0) throw std::system_error(EBADF, std::generic_category());
    // One write may take only part of the text: if 4 of 10 bytes go out, the next round offers the
    // other 6.
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = write(fd_, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        // A full pipe takes more once its reader has read.
        if (written < 0 && errno == EAGAIN) {
            if (!wait_(fd_, POLLOUT)) RaiseCancelled();
            continue;
        }
        if (written < 0) throw std::system_error(errno, std::generic_category());
        done += static_cast<std::size_t>(written);
    }
}

void TextFileWriter::Close() {
    const int fd = fd_;
    // Cleared before closing, so neither a second Close nor the destructor closes the number again
    // after an error.
    fd_ = -1;
    if (fd >= 0 && close(fd) != 0 && errno != EINTR) throw std::system_error(errno, std::generic_category());
}

TextFileReader::TextFileReader(const std::string& path, ReadyWait wait) : wait_(std::move(wait)) {
    // O_NONBLOCK lets the open of a pipe return at once, even with no writer there.
    fd_ = open(ToSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) RaiseSystemError(path);
    stream_ = !S_ISREG(OpenedFileMode(fd_, path));
}

TextFileReader::~TextFileReader() {
    if (fd_ >= 0) close(fd_);
}

// True means that an unread byte stands at position_. The buffer is replaced only once it is used
// up, and cleared on failure, so its 65536 filler bytes are not taken for data.
bool TextFileReader::Fill() {
    if (position_ < buffer_.size()) return true;
    buffer_.resize(65536);
    position_ = 0;
    ssize_t got;
    for (;;) {
        // An empty pipe reads as ended while no writer has come: wait for data or a writer's close.
        if (stream_ && !wait_(fd_, POLLIN)) {
            buffer_.clear();
            RaiseCancelled();
        }
        got = read(fd_, buffer_.data(), buffer_.size());
        if (got >= 0 || (errno != EINTR && !(errno == EAGAIN && stream_))) break;
    }
    if (got < 0) {
        buffer_.clear();
        throw std::system_error(errno, std::generic_category());
    }
    buffer_.resize(static_cast<std::size_t>(got));
    return got > 0;
}

bool TextFileReader::AtEnd() { return !Fill(); }

std::string TextFileReader::ReadLine() {
    std::string line;
    while (Fill()) {
        const std::size_t end = buffer_.find_first_of("\r\n", position_);
        if (end == std::string::npos) {
            line.append(buffer_, position_);
            position_ = buffer_.size();
            continue;
        }
        line.append(buffer_, position_, end - position_);
        position_ = end + 1;
        // CR, LF and CR LF each end a line. The CR is tested before Fill, which may replace the
        // buffer when the CR was its last byte; "a\r" followed by "\nb" still gives "a", then "b".
        if (buffer_[end] == '\r' && Fill() && buffer_[position_] == '\n') ++position_;
        return line;
    }
    // A last line without an ending is returned as it is. At the end this is an empty string,
    // which only AtEnd tells from an empty line.
    return line;
}

}  // namespace runner
