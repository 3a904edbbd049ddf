#include "runner/local/text_file.h"

#include "runner/script/file_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace runner {

namespace {

[[noreturn]] void RaiseSystemError(const std::string& path) {
    throw std::system_error(errno, std::generic_category(), path);
}

// A folder opens for reading on Linux; the script's text file must be a file.
void RefuseFolder(int fd, const std::string& path) {
    struct stat info{};
    int error = fstat(fd, &info) != 0 ? errno : 0;
    if (error == 0 && S_ISDIR(info.st_mode)) error = EISDIR;
    if (error == 0) return;
    close(fd);
    throw std::system_error(error, std::generic_category(), path);
}

}  // namespace

TextFileWriter::TextFileWriter(const std::string& path, bool append) {
    const int mode = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    fd_ = open(ToSystemPath(path).c_str(), mode, 0666);
    if (fd_ < 0) RaiseSystemError(path);
}

TextFileWriter::~TextFileWriter() {
    if (fd_ >= 0) close(fd_);
}

void TextFileWriter::Write(const std::string& text) {
    if (fd_ < 0) throw std::system_error(EBADF, std::generic_category());
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = write(fd_, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) throw std::system_error(errno, std::generic_category());
        done += static_cast<std::size_t>(written);
    }
}

void TextFileWriter::Close() {
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && close(fd) != 0 && errno != EINTR) throw std::system_error(errno, std::generic_category());
}

TextFileReader::TextFileReader(const std::string& path) {
    fd_ = open(ToSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) RaiseSystemError(path);
    RefuseFolder(fd_, path);
}

TextFileReader::~TextFileReader() {
    if (fd_ >= 0) close(fd_);
}

bool TextFileReader::Fill() {
    if (position_ < buffer_.size()) return true;
    buffer_.resize(65536);
    position_ = 0;
    ssize_t got;
    do got = read(fd_, buffer_.data(), buffer_.size());
    while (got < 0 && errno == EINTR);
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
        if (buffer_[end] == '\r' && Fill() && buffer_[position_] == '\n') ++position_;
        return line;
    }
    return line;
}

}  // namespace runner
