#pragma once
// Received or queued bytes, taken from the front. The front is dropped by moving an offset;
// the storage is compacted only when the dead front outgrows the live rest, so taking
// pieces off a long stream costs no copying per piece.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ftpclient {

class ByteBuffer {
public:
    [[nodiscard]] std::size_t size() const { return data_.size() - front_; }
    [[nodiscard]] bool empty() const { return size() == 0; }
    [[nodiscard]] std::string_view view() const { return {data_.data() + front_, size()}; }

    void append(const char* bytes, std::size_t count) {
        if (count == 0) return;
        if (front_ > 0 && front_ >= size()) compact();
        data_.insert(data_.end(), bytes, bytes + count);
    }
    void append(std::string_view bytes) { append(bytes.data(), bytes.size()); }

    // Removes and returns the first `count` bytes (fewer when fewer are there).
    std::string take(std::size_t count) {
        count = std::min(count, size());
        std::string result(data_.data() + front_, count);
        drop(count);
        return result;
    }
    void drop(std::size_t count) {
        front_ += std::min(count, size());
        if (front_ == data_.size()) clear();
    }
    void clear() {
        data_.clear();
        front_ = 0;
    }
    // Keeps the first `count` bytes and drops the rest.
    void truncate(std::size_t count) {
        if (count < size()) data_.resize(front_ + count);
    }

    // The bytes up to and including the first LF, removed; nothing when no LF is buffered.
    std::optional<std::string> takeLine() {
        std::string_view rest = view();
        std::size_t lf = rest.find('\n');
        if (lf == std::string_view::npos) return std::nullopt;
        return take(lf + 1);
    }

private:
    void compact() {
        data_.erase(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(front_));
        front_ = 0;
    }

    std::vector<char> data_;
    std::size_t front_ = 0;
};

}  // namespace ftpclient
