#pragma once
// Where "IF ", "ELSE" and "GOTO " send the run. The searches read the run's working list as
// it is (run-time includes in it), each line trimmed and uppercased, never expanded; "ENDIF"
// lines are markers only. A result at or beyond the line count ends the run.
#include <string>
#include <string_view>
#include <vector>

namespace runner {

// The "ELSE" or "ENDIF" of the block that begins at `index`, skipping nested blocks.
int SkipToElseOrEndIf(const std::vector<std::string>& lines, int index);
// The "ENDIF" of the block that `index` is inside of.
int SkipToEndIf(const std::vector<std::string>& lines, int index);
// The first line, from the top, that is ":" + the name in any case; -1 when there is none.
int FindLabel(const std::vector<std::string>& lines, std::string_view name);

}  // namespace runner
