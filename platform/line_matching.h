#pragma once
// Which lines of one list are still there, in the same order, in another: the lines of a longest
// common subsequence, found with Myers' difference algorithm. Where that search would grow too
// large, lines that occur once in each list anchor the match (their longest rising chain) and the
// gaps between them are matched again the same way; the cost never grows with the square of a list.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Pairs (index in `before`, index in `after`) of equal lines kept, both rising. A longest common
// subsequence where the lists differ in at most a few thousand lines beyond their common start
// and end; past that, the common start and end, the anchors and what their gaps share.
std::vector<std::pair<std::size_t, std::size_t>> KeptLines(const std::vector<std::string>& before,
                                                           const std::vector<std::string>& after);

}  // namespace platform
