#pragma once
// What the local command bodies share: names in the run's local folder, and the exists test
// that logs its answer.
#include <string>
#include <string_view>

namespace runner {

class RunLog;
struct CommandContext;

// The name qualified with the run's local folder (the rule of the overload in local_files.h).
std::string QualifyLocalPath(const CommandContext& context, std::string_view name);

// Is there any entry but "." and ".." (folders count) for the name or mask qualified with
// `localDirectory`? Logs the answer with the name as given.
bool LocalFileExists(RunLog& log, std::string_view localDirectory, std::string_view name);

}  // namespace runner
