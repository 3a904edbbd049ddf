// "#INCLUDE" at run time: the file's lines go into the working list after the line, and their
// scrambled values are restored.
#include "runner/commands/command_groups.h"
#include "runner/commands/local_command_support.h"
#include "runner/run/script_runner.h"
#include "runner/script/includes.h"
#include "runner/script/scramble.h"

#include <algorithm>

namespace runner {

namespace {

void Include(CommandContext& context) {
    // The file is a local path: a listed name in it must stay one name.
    if (!AcceptLocalPath(context, context.marked)) return;
    IncludeAtRunTime(context.lines, context.line, context.index, context.runner.includeSearch(),
                     context.runner.RunTimeIncludes);
    UnscrambleScriptLines(context.lines, static_cast<std::size_t>(std::max(context.index, 0)));
}

}  // namespace

const CommandBody IncludeBody = Include;

}  // namespace runner
