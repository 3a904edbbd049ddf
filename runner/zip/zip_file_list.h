#pragma once
// The file masks that "ADDTOZIP " collects for the next "ZIP", in the order added;
// only "PREPAREZIP " empties the list.
#include <string>
#include <vector>

namespace runner {

class ZipFileMasks {
public:
    void Clear() { entries_.clear(); }
    void Add(std::string mask) { entries_.push_back(std::move(mask)); }
    bool Empty() const { return entries_.empty(); }
    const std::vector<std::string>& entries() const { return entries_; }

private:
    std::vector<std::string> entries_;
};

}  // namespace runner
