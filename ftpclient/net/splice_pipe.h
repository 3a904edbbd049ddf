#pragma once
// A pipe through which a download goes from the socket into its file inside the kernel: the
// received pages move into the pipe and from there into the file, never through this process.
#include <cstddef>
#include <sys/types.h>

namespace ftpclient {

class SplicePipe {
public:
    SplicePipe() = default;
    ~SplicePipe() { Close(); }
    SplicePipe(const SplicePipe&) = delete;
    SplicePipe& operator=(const SplicePipe&) = delete;

    // False when the system gives no pipe: the caller copies instead.
    [[nodiscard]] bool Open(std::size_t capacity);
    [[nodiscard]] bool IsOpen() const { return read_ >= 0; }
    // The most one FromSocket moves.
    [[nodiscard]] std::size_t Capacity() const { return capacity_; }
    [[nodiscard]] int ReadEnd() const { return read_; }
    // Moves what the socket holds, up to Capacity(), into the empty pipe: splice's result and errno.
    [[nodiscard]] ssize_t FromSocket(int socket);
    // Reads `count` bytes that wait in the pipe into `buffer` (EReadError).
    void ReadBack(char* buffer, std::size_t count);
    void Close();

private:
    int read_ = -1;
    int write_ = -1;
    std::size_t capacity_ = 0;
};

}  // namespace ftpclient
