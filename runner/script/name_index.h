#pragma once
// An index from names to positions in a list, for the variable stores: open addressing over
// hashes, so one probe reads one slot and a name is compared only when its hash agrees. The
// caller says how names compare and inserts each name once.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace runner {

class NameIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // The hash of a name as it compares: in upper case as platform::SameLetters compares.
    static std::uint32_t Hash(std::string_view name);

    // The first position inserted under `hash` that `same` accepts, or npos.
    template <class Same>
    std::size_t Find(std::uint32_t hash, const Same& same) const {
        if (slots_.empty()) return npos;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.position == kEmpty) return npos;
            if (slot.hash == hash && same(slot.position)) return slot.position;
        }
    }
    // Adds the position of a name that Find does not know yet.
    void Insert(std::uint32_t hash, std::size_t position);

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t position = kEmpty;
    };
    static constexpr std::uint32_t kEmpty = UINT32_MAX;

    void Place(Slot slot);

    std::vector<Slot> slots_;  // a power of two, at most half full
    std::size_t used_ = 0;
};

}  // namespace runner
