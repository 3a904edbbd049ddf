#pragma once
// Bounds the expansions of one line, so that a variable whose value refers to itself, or a
// line that grows without end, ends in an error instead of a hang.
#include <cstddef>
#include <string>

namespace runner {

class ExpansionBudget {
public:
    static constexpr int kMaxReplacements = 10000;
    static constexpr std::size_t kMaxLineLength = std::size_t(1) << 20;
    // Each replacement rewrites the line behind it: a line that grows with every one would
    // otherwise take time with the square of its replacements before either bound above.
    static constexpr std::size_t kMaxRewritten = std::size_t(256) << 20;

    // Counts one replacement; raises ScriptError past either bound.
    void Replaced(const std::string& line);
    // Raises ScriptError for a line longer than kMaxLineLength.
    static void CheckLength(const std::string& line);

private:
    int replacements_ = 0;
    std::size_t rewritten_ = 0;
};

// Where to search again after a replacement at `at`: the first occurrence of a marker was at
// `at`, so a new one can begin at most `markerLength - 1` characters before it.
inline std::size_t SearchAgainFrom(std::size_t at, std::size_t markerLength) {
    return at >= markerLength - 1 ? at - (markerLength - 1) : 0;
}

}  // namespace runner
