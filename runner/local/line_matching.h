#pragma once
// Which lines of one list are still there, in the same order, in another: the lines of a longest
// common subsequence, found with Myers' difference algorithm.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace runner {

// Pairs (index in `before`, index in `after`) of lines kept, both rising. Lists that differ in
// more than a few thousand lines beyond their common start and end keep only that start and end.
std::vector<std::pair<std::size_t, std::size_t>> KeptLines(const std::vector<std::string>& before,
                                                           const std::vector<std::string>& after);

}  // namespace runner
