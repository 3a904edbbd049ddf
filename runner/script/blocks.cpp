/*
 * Scans a list of script lines for the end of a block or for a label and gives back an index,
 * changing nothing. The block searches start after `index` and count nested "IF " lines, so that
 * only a marker at depth 0 matches.
 */
#include "runner/script/blocks.h"

#include "platform/letter_case.h"
#include "platform/text.h"

namespace runner {

namespace {

bool Begins(const std::string& line, std::string_view word) {
    return platform::StartsWithText(platform::Trim(line), word);
}

int LineCount(const std::vector<std::string>& lines) { return static_cast<int>(lines.size()); }

}  // namespace

// With the lines IF, IF, ENDIF, ELSE and index 0, depth rises to 1 at index 1 and falls to 0 at
// index 2, so 3 is returned.
int SkipToElseOrEndIf(const std::vector<std::string>& lines, int index) {
    int depth = 0;
    for (int i = index + 1; i < LineCount(lines); ++i) {
        if (Begins(lines[i], "IF ")) ++depth;
        if (Begins(lines[i], "ELSE") && depth == 0) return i;
        if (Begins(lines[i], "ENDIF")) {
            if (depth == 0) return i;
            --depth;
        }
    }
    // Reached when no marker at depth 0 follows; this scan then gives the line count.
    return SkipToEndIf(lines, index);
}

int SkipToEndIf(const std::vector<std::string>& lines, int index) {
    int depth = 0;
    for (int i = index + 1; i < LineCount(lines); ++i) {
        if (Begins(lines[i], "IF ")) ++depth;
        if (Begins(lines[i], "ENDIF")) {
            if (depth == 0) return i;
            --depth;
        }
    }
    return LineCount(lines);
}

int FindLabel(const std::vector<std::string>& lines, std::string_view name) {
    std::string label = platform::Trim(name);
    // Both "done" and ":done" find the line ":done".
    if (!label.starts_with(':')) label.insert(label.begin(), ':');
    for (int i = 0; i < LineCount(lines); ++i)
        if (platform::SameLetters(platform::Trim(lines[i]), label)) return i;
    return -1;
}

}  // namespace runner
