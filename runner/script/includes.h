#pragma once
// "#INCLUDE" lines: expanded once over the loaded script (lines without "%%"), and as a command
// when the run reaches one whose file name came from variables. A found file's lines replace
// the line after a "; Included file NAME..." comment; a missing file leaves a comment and a
// "MESSAGE " line that tells the user when the run reaches it.
#include "runner/script/include_search.h"
#include "runner/script/script_file.h"

#include <string>
#include <vector>

namespace runner {

// Bounds that stop a file that includes itself, directly or through others.
inline constexpr int kMaxIncludeDepth = 16;

// The bytes that run-time includes have added to a run's working list.
struct IncludeTally {
    std::size_t bytes = 0;
};

// Raises ScriptError for an unreadable file and when a bound is passed.
void ExpandIncludes(std::vector<std::string>& lines, const IncludeSearch& search);

// The "#INCLUDE" command on the prepared `line` at `index` of the run's working list; moves
// `index` back by one when the file is missing, so the run goes on with the "MESSAGE " line.
void IncludeAtRunTime(std::vector<std::string>& lines, const std::string& line, int& index,
                      const IncludeSearch& search, IncludeTally& tally);

}  // namespace runner
