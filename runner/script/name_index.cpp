#include "runner/script/name_index.h"

#include "platform/text.h"

#include <stdexcept>

namespace runner {

std::uint32_t NameIndex::Hash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the uppercased bytes
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(platform::UpperCaseChar(c))) * 1099511628211ull;
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

void NameIndex::Place(Slot slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slot.hash & mask;
    while (slots_[i].position != kEmpty) i = (i + 1) & mask;
    slots_[i] = slot;
}

void NameIndex::Insert(std::uint32_t hash, std::size_t position) {
    if (position >= kEmpty) throw std::length_error("too many variables");
    if (2 * (used_ + 1) > slots_.size()) {
        std::vector<Slot> old(slots_.empty() ? 16 : 2 * slots_.size());
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.position != kEmpty) Place(slot);
    }
    Place({hash, static_cast<std::uint32_t>(position)});
    ++used_;
}

}  // namespace runner
