#pragma once
// One text file open for writing or for reading, as the text-file commands use it. Lines are
// written with CR LF; reading accepts CR LF, LF and CR. Every failure is a std::system_error.
#include <string>

namespace runner {

class TextFileWriter {
public:
    // `append`: at the end of an existing file; otherwise an existing file is emptied.
    TextFileWriter(const std::string& path, bool append);
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    void Write(const std::string& text);
    // Closes the file; raises when the close reports an error. The destructor closes quietly.
    void Close();

private:
    int fd_ = -1;
};

class TextFileReader {
public:
    explicit TextFileReader(const std::string& path);
    ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    [[nodiscard]] bool AtEnd();
    // The next line without its line end; empty at the end of the file.
    std::string ReadLine();

private:
    bool Fill();

    int fd_ = -1;
    std::string buffer_;
    std::size_t position_ = 0;
};

}  // namespace runner
