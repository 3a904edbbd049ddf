#include "platform/line_matching.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace platform {

namespace {

using Lines = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;

// The trace of the search grows with the square of the changes; past this it is not kept.
constexpr long kMostChanges = 2000;

// Lines [aFrom, aEnd) of `a` against [bFrom, bEnd) of `b`.
struct Span {
    std::size_t aFrom, aEnd, bFrom, bEnd;
};

// Myers' greedy search over a span; the kept pairs, rising, or nothing past kMostChanges.
std::optional<Pairs> MyersMatches(const Lines& a, const Lines& b, const Span& span) {
    const long n = static_cast<long>(span.aEnd - span.aFrom), m = static_cast<long>(span.bEnd - span.bFrom);
    // Each line one list has more than the other is a change.
    if (std::abs(n - m) > kMostChanges) return std::nullopt;
    const long most = std::min(n + m, kMostChanges);
    const long offset = most + 1;
    std::vector<long> furthest(static_cast<std::size_t>(2 * most + 3), 0);
    auto at = [&](long diagonal) -> long& { return furthest[static_cast<std::size_t>(diagonal + offset)]; };
    auto same = [&](long x, long y) {
        return a[span.aFrom + static_cast<std::size_t>(x)] == b[span.bFrom + static_cast<std::size_t>(y)];
    };
    // trace[d] holds the furthest x on diagonals -d..d after d changes.
    std::vector<std::vector<long>> trace;
    long changes = -1;
    for (long d = 0; d <= most && changes < 0; ++d) {
        for (long k = -d; k <= d; k += 2) {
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
    if (changes < 0) return std::nullopt;

    Pairs kept;
    long x = n, y = m;
    for (long d = changes; d > 0; --d) {
        const std::vector<long>& before = trace[static_cast<std::size_t>(d - 1)];
        auto was = [&](long diagonal) { return before[static_cast<std::size_t>(diagonal + d - 1)]; };
        const long k = x - y;
        const long fromK = (k == -d || (k != d && was(k - 1) < was(k + 1))) ? k + 1 : k - 1;
        const long fromX = was(fromK), fromY = fromX - fromK;
        while (x > fromX && y > fromY) --x, --y, kept.emplace_back(x, y);
        x = fromX;
        y = fromY;
    }
    while (x > 0 && y > 0) --x, --y, kept.emplace_back(x, y);
    std::reverse(kept.begin(), kept.end());
    for (auto& [i, j] : kept) i += span.aFrom, j += span.bFrom;
    return kept;
}

// Lines that occur exactly once in each side of the span, paired, in the order of `a`.
Pairs UniqueInBoth(const Lines& a, const Lines& b, const Span& span) {
    struct Seen {
        std::size_t inA = 0, inB = 0, atA = 0, atB = 0;
    };
    std::unordered_map<std::string_view, Seen> seen;
    for (std::size_t i = span.aFrom; i < span.aEnd; ++i) {
        Seen& line = seen[a[i]];
        ++line.inA, line.atA = i;
    }
    for (std::size_t j = span.bFrom; j < span.bEnd; ++j) {
        const auto line = seen.find(b[j]);
        if (line != seen.end()) ++line->second.inB, line->second.atB = j;
    }
    Pairs unique;
    for (std::size_t i = span.aFrom; i < span.aEnd; ++i) {
        const Seen& line = seen.at(a[i]);
        if (line.inA == 1 && line.inB == 1) unique.emplace_back(i, line.atB);
    }
    return unique;
}

// The longest chain of pairs (sorted by first) whose second rises too, in n log n.
Pairs LongestRisingChain(const Pairs& pairs) {
    std::vector<std::size_t> tails;  // tails[l]: the pair ending the best chain of length l + 1
    std::vector<std::size_t> previous(pairs.size());
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        const auto place = std::lower_bound(tails.begin(), tails.end(), pairs[p].second,
                                            [&](std::size_t t, std::size_t second) { return pairs[t].second < second; });
        previous[p] = place == tails.begin() ? p : *(place - 1);
        if (place == tails.end()) {
            tails.push_back(p);
        } else {
            *place = p;
        }
    }
    Pairs chain;
    if (tails.empty()) return chain;
    for (std::size_t p = tails.back();; p = previous[p]) {
        chain.push_back(pairs[p]);
        if (previous[p] == p) break;
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// Adds the span's kept pairs to `kept` and the spans still to match to `todo`: the common start
// and end, then Myers' search, or when that passes its limit the lines unique in both sides as
// anchors with the gaps between them left to match again.
void MatchSpan(const Lines& a, const Lines& b, Span span, Pairs& kept, std::vector<Span>& todo) {
    while (span.aFrom < span.aEnd && span.bFrom < span.bEnd && a[span.aFrom] == b[span.bFrom])
        kept.emplace_back(span.aFrom++, span.bFrom++);
    while (span.aFrom < span.aEnd && span.bFrom < span.bEnd && a[span.aEnd - 1] == b[span.bEnd - 1])
        kept.emplace_back(--span.aEnd, --span.bEnd);
    if (span.aFrom == span.aEnd || span.bFrom == span.bEnd) return;

    if (const auto matches = MyersMatches(a, b, span)) {
        kept.insert(kept.end(), matches->begin(), matches->end());
        return;
    }
    const Pairs anchors = LongestRisingChain(UniqueInBoth(a, b, span));
    std::size_t aFrom = span.aFrom, bFrom = span.bFrom;
    for (const auto& [i, j] : anchors) {
        todo.push_back({aFrom, i, bFrom, j});
        kept.emplace_back(i, j);
        aFrom = i + 1, bFrom = j + 1;
    }
    if (!anchors.empty()) todo.push_back({aFrom, span.aEnd, bFrom, span.bEnd});
}

}  // namespace

Pairs KeptLines(const Lines& before, const Lines& after) {
    // Spans wait in a list rather than on the call stack: anchors may nest deep in a long text.
    Pairs kept;
    std::vector<Span> todo{{0, before.size(), 0, after.size()}};
    while (!todo.empty()) {
        const Span span = todo.back();
        todo.pop_back();
        MatchSpan(before, after, span, kept, todo);
    }
    // Spans are disjoint and ordered alike in both lists, so sorting by `before` orders both.
    std::sort(kept.begin(), kept.end());
    return kept;
}

}  // namespace platform
