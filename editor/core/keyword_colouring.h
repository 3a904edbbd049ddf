#pragma once
// Which characters of a script line are coloured and how: a comment line red, a label and a
// line's leading keyword blue and bold, the rest of such a line plain. Lines that are empty or
// begin with no keyword get no ranges and keep whatever formatting they have.
#include <span>
#include <string_view>
#include <vector>

namespace editor {

// The check's keywords, 23 of them without their trailing blank.
std::span<const std::string_view> ColourKeywords();

// Characters highlighted for a keyword: its length, less a final blank, "=" or "(".
int HighlightLength(std::string_view keyword);

enum class LineFormat {
    Comment,     // red (255, 0, 0), style unchanged
    Keyword,     // blue (0, 0, 255), bold; also a label
    WindowText,  // the window-text colour, regular
};

struct ColourRange {
    int start;   // zero-based column in the line as it stands
    int length;
    LineFormat format;
    bool operator==(const ColourRange&) const = default;
};

// The ranges to apply to one line, in order; none for a line that keeps its formatting.
std::vector<ColourRange> ColourLine(std::string_view line);

// The ranges of every line, one entry per line.
std::vector<std::vector<ColourRange>> ColourAllLines(std::span<const std::string_view> lines);

}  // namespace editor
