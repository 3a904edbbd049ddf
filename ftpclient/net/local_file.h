#pragma once
// Local files of the transfers: opened, created or extended with 64-bit offsets; every
// failure is raised as the class library's file error with the system's reason. Only regular
// files are opened, and no open waits: a device, named pipe or socket is refused at once.
#include <cstddef>
#include <cstdint>
#include <string>

namespace ftpclient {

class LocalFile {
public:
    LocalFile() = default;
    ~LocalFile() { Close(); }
    LocalFile(LocalFile&& other) noexcept : fd_(other.fd_), name_(std::move(other.name_)) { other.fd_ = -1; }
    LocalFile& operator=(LocalFile&& other) noexcept;
    LocalFile(const LocalFile&) = delete;
    LocalFile& operator=(const LocalFile&) = delete;

    // Read only, shared with every other access (EFOpenError).
    [[nodiscard]] static LocalFile OpenRead(const std::string& name);
    // Raises what Create (or, for `existing`, OpenAppend) would raise for the kind of entry at
    // `name`, without opening or creating anything.
    static void CheckWritable(const std::string& name, bool refuseLink, bool existing);
    // Created anew, an existing file replaced (EFCreateError). With `refuseLink`, a symbolic
    // link as the last part of the path is never followed: the open fails.
    [[nodiscard]] static LocalFile Create(const std::string& name, bool refuseLink = false);
    // The existing file for writing, positioned at its end (EFOpenError); `refuseLink` as above.
    [[nodiscard]] static LocalFile OpenAppend(const std::string& name, bool refuseLink = false);
    // A new file that must not exist yet, not even as a link; only its owner may read it (EFCreateError).
    [[nodiscard]] static LocalFile CreateExclusive(const std::string& name);

    [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
    [[nodiscard]] std::int64_t Size() const;
    // Reads up to `count` bytes at `offset`; 0 at the end (EReadError).
    [[nodiscard]] std::size_t ReadAt(char* buffer, std::size_t count, std::int64_t offset) const;
    // Writes every byte at the current position (EWriteError, e.g. when the disk is full).
    void WriteAll(const char* bytes, std::size_t count);
    // Sends up to `count` bytes from `offset` straight to a socket, without copying them
    // through this process: sendfile's result and errno.
    [[nodiscard]] long SendTo(int socket, std::int64_t offset, std::size_t count) const;
    // Moves `count` bytes waiting in a pipe to the current position (EWriteError); false, with
    // nothing moved, when this file takes no data from a pipe.
    [[nodiscard]] bool TakeFromPipe(int pipe, std::size_t count);
    // Closes and raises EWriteError when the system reports a late write failure.
    void Finish();
    void Close();

private:
    LocalFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    int fd_ = -1;
    std::string name_;
};

// The size of a local file, opened for reading and closed at once (EFOpenError when missing).
[[nodiscard]] std::int64_t LocalFileSizeOf(const std::string& name);

}  // namespace ftpclient
