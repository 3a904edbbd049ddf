#include "runner/commands/local_command_support.h"

#include "runner/local/local_files.h"
#include "runner/local/local_search.h"
#include "runner/run/script_runner.h"

#include <algorithm>

namespace runner {

std::string QualifyLocalPath(const ScriptRunner& runner, std::string_view name) {
    return QualifyLocalPath(name, runner.LocalDirectory);
}

bool LocalFileExists(ScriptRunner& runner, std::string_view name) {
    const auto entries = FindLocalEntriesQuietly(QualifyLocalPath(runner, name));
    const bool found = std::any_of(entries.begin(), entries.end(),
                                   [](const LocalEntry& entry) { return entry.name != "." && entry.name != ".."; });
    const std::string quoted = "\"" + std::string(name) + "\"";
    runner.Log.WriteLog(found ? "   ---> Local file " + quoted + " exists!" : "   ---> No Local file " + quoted + "!");
    return found;
}

}  // namespace runner
