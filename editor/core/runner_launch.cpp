/*
 * Derives the runner's command and the log's path from the paths given.
 */
#include "editor/core/runner_launch.h"

#include "runner/script/file_names.h"

namespace editor {

RunnerCommand RunnerCommandFor(const std::string& programFolder, const std::string& scriptPath) {
    // The slash is added here, so programFolder needs none.
    return {programFolder + "/halcrest", {scriptPath}};
}

std::string HistoryLogPath(const std::string& scriptPath) {
    return runner::ChangeSystemFileExt(scriptPath, ".History.txt");
}

}  // namespace editor
