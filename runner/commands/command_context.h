#pragma once
// What a command body gets: the runner, the run's working list, the line index (which only
// jumps and includes move) and the prepared line, with its outside text marked.
#include "runner/script/keywords.h"
#include "runner/script/marked_line.h"

#include <span>
#include <string>
#include <vector>

namespace runner {

class ScriptRunner;

struct CommandContext {
    ScriptRunner& runner;
    std::vector<std::string>& lines;
    int& index;
    const std::string& line;
    TScriptCommand code;
    const MarkedLine& marked;
};

using CommandBody = void (*)(CommandContext&);

// The body of a code, or nullptr for codes whose lines are only echoed.
CommandBody FindCommandBody(TScriptCommand code);

}  // namespace runner
