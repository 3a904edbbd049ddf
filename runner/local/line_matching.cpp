/*
 * Pairs up the lines that two lists share. KeptLines first takes the common start and end, hands
 * what lies between to MiddleMatches, and joins the three runs into one rising list. MiddleMatches
 * searches forward for the fewest dropped and added lines, storing a snapshot per round, then
 * walks the snapshots backwards to collect the matches.
 */
#include "runner/local/line_matching.h"

#include <algorithm>

namespace runner {

namespace {

using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;

// The trace of the search grows with the square of the changes; past this it is not kept.
constexpr long kMostChanges = 2000;

// Myers' greedy search over a[from, from + n) and b[from, from + m); the kept pairs, rising.
Pairs MiddleMatches(const std::vector<std::string>& a, const std::vector<std::string>& b, std::size_t from, long n,
                    long m) {
    const long most = std::min(n + m, kMostChanges);
    // The spare slot on either side lets k - 1 and k + 1 be read at the outermost diagonals: most
    // = 5 gives 13 slots for diagonals -6..6.
    const long offset = most + 1;
    std::vector<long> furthest(static_cast<std::size_t>(2 * most + 3), 0);
    auto at = [&](long diagonal) -> long& { return furthest[static_cast<std::size_t>(diagonal + offset)]; };
    auto same = [&](long x, long y) {
        return a[from + static_cast<std::size_t>(x)] == b[from + static_cast<std::size_t>(y)];
    };
    // trace[d] holds the furthest x on diagonals -d..d after d changes.
    std::vector<std::vector<long>> trace;
    long changes = -1;
    for (long d = 0; d <= most && changes < 0; ++d) {
        for (long k = -d; k <= d; k += 2) {
            // Either a line of b is added (from k + 1, x stays) or a line of a is dropped (from k
            // - 1, x + 1), whichever gets further. Round 0 reads the zero at diagonal 1 and so
            // starts at x = 0.
            long x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
            long y = x - k;
            while (x < n && y < m && same(x, y)) ++x, ++y;
            at(k) = x;
            if (x >= n && y >= m) {
                changes = d;
                break;
            }
        }
        trace.emplace_back(furthest.begin() + (offset - d), furthest.begin() + (offset + d + 1));
    }
    if (changes < 0) return {};

    Pairs kept;
    long x = n, y = m;
    for (long d = changes; d > 0; --d) {
        const std::vector<long>& before = trace[static_cast<std::size_t>(d - 1)];
        auto was = [&](long diagonal) { return before[static_cast<std::size_t>(diagonal + d - 1)]; };
        const long k = x - y;
        // Repeats the forward choice on the values of round d - 1, so both must break ties alike.
        const long fromK = (k == -d || (k != d && was(k - 1) < was(k + 1))) ? k + 1 : k - 1;
        const long fromX = was(fromK), fromY = fromX - fromK;
        while (x > fromX && y > fromY) --x, --y, kept.emplace_back(x, y);
        x = fromX;
        y = fromY;
    }
    while (x > 0 && y > 0) --x, --y, kept.emplace_back(x, y);
    std::reverse(kept.begin(), kept.end());
    for (auto& [i, j] : kept) i += from, j += from;
    return kept;
}

}  // namespace

Pairs KeptLines(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::size_t start = 0;
    while (start < before.size() && start < after.size() && before[start] == after[start]) ++start;
    std::size_t end = 0;
    // Leaving out the first `start` lines keeps a line from being paired twice: {x} against {x, x}
    // has start 1 and end 0.
    while (end < before.size() - start && end < after.size() - start &&
           before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;

    Pairs kept;
    for (std::size_t i = 0; i < start; ++i) kept.emplace_back(i, i);
    const Pairs middle = MiddleMatches(before, after, start, static_cast<long>(before.size() - start - end),
                                       static_cast<long>(after.size() - start - end));
    kept.insert(kept.end(), middle.begin(), middle.end());
    // Counting down keeps the pairs rising: end 2 with sizes 5 and 7 gives (3, 5), then (4, 6).
    for (std::size_t i = end; i > 0; --i) kept.emplace_back(before.size() - i, after.size() - i);
    return kept;
}

}  // namespace runner
