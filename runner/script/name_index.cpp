/*
 * Hashes names without regard to letter case and files list positions under those hashes in a
 * table that probes forward on a collision. Insert grows the table when needed, then Place takes
 * the first free slot. Neither compares names, so a name inserted twice would hold two slots.
 */
#include "runner/script/name_index.h"

#include "platform/letter_case.h"
#include "platform/text.h"

#include <stdexcept>

namespace runner {

namespace {

// FNV-1a over the uppercased bytes.
constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t kPrime = 1099511628211ull;

std::uint32_t Folded(std::uint64_t hash) { return static_cast<std::uint32_t>(hash ^ (hash >> 32)); }

std::uint32_t HashOfUpperCase(std::string_view upper) {
    std::uint64_t hash = kOffsetBasis;
    for (char c : upper) hash = (hash ^ static_cast<unsigned char>(c)) * kPrime;
    return Folded(hash);
}

}  // namespace

std::uint32_t NameIndex::Hash(std::string_view name) {
    std::uint64_t hash = kOffsetBasis;
    for (char c : name) {
        // A name with letters beyond ASCII hashes as platform::UpperCaseLetters writes it.
        if (static_cast<unsigned char>(c) >= 0x80) return HashOfUpperCase(platform::UpperCaseLetters(name));
        hash = (hash ^ static_cast<unsigned char>(platform::UpperCaseChar(c))) * kPrime;
    }
    return Folded(hash);
}

void NameIndex::Place(Slot slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slot.hash & mask;
    while (slots_[i].position != kEmpty) i = (i + 1) & mask;
    slots_[i] = slot;
}

void NameIndex::Insert(std::uint32_t hash, std::size_t position) {
    // UINT32_MAX marks a free slot, so it cannot also be stored as a position.
    if (position >= kEmpty) throw std::length_error("too many variables");
    // Counting the new entry keeps half the slots free, so the probe loops meet an empty one and
    // end. The ninth insert, 2 * 9 > 16, makes 16 slots 32.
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
