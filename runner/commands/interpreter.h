#pragma once
// The line loop that the program entry hands to each ScriptRunner it makes.
#include <string>
#include <vector>

namespace runner {

class ScriptRunner;

// Runs the prepared lines; raises when an error escapes a command while error dialogs are on.
void RunScriptLines(ScriptRunner& runner, const std::vector<std::string>& script);

}  // namespace runner
