/*
 * Replaces include lines by the lines of the files they name, in place in the script's list of
 * lines. ExpandIncludes works through the whole list before the run and leaves names that hold
 * variables; IncludeAtRunTime handles a single line with the same helpers. Both check the size
 * limits before they insert a file's lines, so a refused file adds nothing.
 */
#include "runner/script/includes.h"

#include "platform/text.h"
#include "runner/script/arguments.h"
#include "runner/script/file_names.h"
#include "runner/script/script_error.h"
#include "runner/script/script_file.h"

#include <numeric>

namespace runner {

namespace {

// The file name of an "#INCLUDE" line, or nothing for a line that includes nothing.
std::optional<std::string> IncludeName(const std::string& line) {
    if (!platform::StartsWithText(line, "#INCLUDE")) return std::nullopt;
    // Before the run such a name is not known yet, so the line stays as it is for the run to
    // handle.
    if (line.find("%%") != std::string::npos) return std::nullopt;
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) return std::nullopt;
    return UnquoteArgument(std::string_view(line).substr(blank + 1));
}

std::string FoundComment(const std::string& name) { return "; Included file " + ExtractFileName(name) + "..."; }
std::string MissingComment(const std::string& name) { return "; !! Included file " + ExtractFileName(name) + " not found !!"; }
std::string MissingMessage(const std::string& name) { return "Message \"File " + name + " not found!!\""; }

std::size_t BytesOf(const std::vector<std::string>& lines) {
    return std::accumulate(lines.begin(), lines.end(), std::size_t(0),
                           [](std::size_t sum, const std::string& line) { return sum + line.size(); });
}

// Pre-pass: the whole script; run time: what run-time includes added.
void CheckScriptSize(std::size_t lineCount, std::size_t bytes) {
    if (lineCount > kMaxScriptLines || bytes > kMaxScriptBytes)
        throw ScriptError("Script too large with its included files: more than " + std::to_string(kMaxScriptLines) +
                          " lines or " + std::to_string(kMaxScriptBytes >> 20) + " MB");
}

}  // namespace

void ExpandIncludes(std::vector<std::string>& lines, const IncludeSearch& search) {
    // Runs parallel to lines: each insertion into one needs the same insertion into the other.
    std::vector<int> depth(lines.size(), 0);  // how deep in includes each line came from
    std::size_t bytes = BytesOf(lines);
    CheckScriptSize(lines.size(), bytes);
    // The size is read anew each time, since inserted lines are visited too; that is how nested
    // includes expand.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = IncludeName(platform::Trim(lines[i]));
        if (!name) continue;
        const auto path = FindIncludeFile(*name, search, false);
        if (!path) {
            lines[i] = MissingComment(*name);
            lines.insert(lines.begin() + i, MissingMessage(*name));
            depth.insert(depth.begin() + i, depth[i]);
            // Together with the loop's own step, this passes over both the message and the
            // comment.
            ++i;
            continue;
        }
        // The script's own lines have depth 0 and the lines of a file they include depth 1; a line
        // at depth 16 may include no further file.
        if (depth[i] >= kMaxIncludeDepth)
            throw ScriptError("#INCLUDE nested more than " + std::to_string(kMaxIncludeDepth) + " levels deep at " +
                              ExtractFileName(*name) + " (does a file include itself?)");
        std::vector<std::string> included = LoadScriptFile(*path);
        bytes += BytesOf(included);
        CheckScriptSize(lines.size() + included.size(), bytes);
        lines[i] = FoundComment(*name);
        lines.insert(lines.begin() + i + 1, included.begin(), included.end());
        depth.insert(depth.begin() + i + 1, included.size(), depth[i] + 1);
    }
}

void IncludeAtRunTime(std::vector<std::string>& lines, const std::string& line, int& index,
                      const IncludeSearch& search, IncludeTally& tally) {
    const auto name = IncludeName(platform::Trim(line));
    if (!name) return;
    const auto path = FindIncludeFile(*name, search, true);
    if (!path) {
        lines[index] = MissingComment(*name);
        lines.insert(lines.begin() + index, MissingMessage(*name));
        --index;
        return;
    }
    std::vector<std::string> included = LoadScriptFile(*path);
    const std::size_t bytes = BytesOf(included);
    // No depth is kept here: a file that includes itself ends at these limits, since each round
    // adds lines. The tally holds only bytes added during the run and grows once the check has
    // passed.
    CheckScriptSize(lines.size() + included.size(), tally.bytes + bytes);
    tally.bytes += bytes;
    lines[index] = FoundComment(*name);
    lines.insert(lines.begin() + index + 1, included.begin(), included.end());
}

}  // namespace runner
