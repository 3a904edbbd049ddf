#include "runner/commands/local_command_support.h"

#include "runner/local/local_files.h"
#include "runner/local/local_search.h"
#include "runner/commands/command_context.h"
#include "runner/run/run_log.h"

#include <algorithm>

namespace runner {

std::string QualifyLocalPath(const CommandContext& context, std::string_view name) {
    return QualifyLocalPath(name, context.localDirectory);
}

bool LocalFileExists(RunLog& log, std::string_view localDirectory, std::string_view name) {
    const auto entries = FindLocalEntriesQuietly(QualifyLocalPath(name, localDirectory));
    const bool found = std::any_of(entries.begin(), entries.end(),
                                   [](const LocalEntry& entry) { return entry.name != "." && entry.name != ".."; });
    const std::string quoted = "\"" + std::string(name) + "\"";
    log.WriteLog(found ? "   ---> Local file " + quoted + " exists!" : "   ---> No Local file " + quoted + "!");
    return found;
}

}  // namespace runner
