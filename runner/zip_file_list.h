#pragma once
// The file specifications that "ADDTOZIP " collects for the next "ZIP", in the order added;
// only "PREPAREZIP " empties the list.
#include <string>
#include <vector>

namespace runner {

class ZipSpecifications {
public:
    void Clear() { entries_.clear(); }
    void Add(std::string specification) { entries_.push_back(std::move(specification)); }
    bool Empty() const { return entries_.empty(); }
    const std::vector<std::string>& entries() const { return entries_; }

private:
    std::vector<std::string> entries_;
};

}  // namespace runner
