#pragma once
// Shared helpers of the FTP client tests: status recording, temporary folders, whole files.
#include "ftpclient/net/psock.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

struct StatusLog {
    std::vector<std::string> texts;
    void attach(ftpclient::TPowersock& socket) {
        socket.OnStatus = [this](ftpclient::TPowersock&, const std::string& text) { texts.push_back(text); };
    }
    [[nodiscard]] int count(const std::string& text) const {
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
    [[nodiscard]] bool has(const std::string& text) const { return count(text) > 0; }
};

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "halcrest-ftp-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] std::string path(const std::string& name) const { return (path_ / name).string(); }
    [[nodiscard]] const std::filesystem::path& root() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Bytes that differ from position to position, so a shifted or lost piece shows.
inline std::string Pattern(std::size_t size, unsigned seed = 1) {
    std::string bytes(size, '\0');
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (auto& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

}  // namespace testsupport

namespace testsupport {

// A 64-bit FNV-1a hash of a file's bytes: files are compared by content.
inline std::uint64_t ContentHash(const std::string& bytes) {
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace testsupport
