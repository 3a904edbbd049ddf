#pragma once
// One text file open for writing or for reading, as the text-file commands use it. Lines are
// written with CR LF; reading accepts CR LF, LF and CR. Every failure is a std::system_error.
// Files open without blocking: a named pipe with no writer or reader yet, or one that is empty
// or full, is waited for through `ReadyWait`, so the wait can end when the run is cancelled.
// Text is written to a regular file or a named pipe only: a device or socket is refused
// (errc::not_supported) without being opened.
#include <functional>
#include <string>

namespace runner {

// Waits until `fd` is ready for `events` (poll's POLLIN or POLLOUT), or for a short while when
// `fd` is below 0; false when the wait gave up because the run is cancelled.
using ReadyWait = std::function<bool(int fd, short events)>;

class TextFileWriter {
public:
    // `append`: at the end of an existing file; otherwise an existing file is emptied.
    TextFileWriter(const std::string& path, bool append, ReadyWait wait);
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    void Write(const std::string& text);
    // Closes the file; raises when the close reports an error. The destructor closes quietly.
    void Close();

private:
    int fd_ = -1;
    ReadyWait wait_;
};

class TextFileReader {
public:
    TextFileReader(const std::string& path, ReadyWait wait);
    ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    [[nodiscard]] bool AtEnd();
    // The next line without its line end; empty at the end of the file.
    std::string ReadLine();

private:
    bool Fill();

    int fd_ = -1;
    // Not a plain file (a pipe, a device): it is waited for before each read.
    bool stream_ = false;
    ReadyWait wait_;
    std::string buffer_;
    std::size_t position_ = 0;
};

}  // namespace runner
