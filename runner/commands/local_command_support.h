#pragma once
// What the local command bodies share: names in the run's local folder, the exists test that
// logs its answer, and the rule that keeps a name from a listing inside the folder that the
// script's own text names, wherever a command takes a local path.
#include "runner/script/marked_line.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace runner {

class RunLog;
struct CommandContext;

// The name qualified with the run's local folder (the rule of the overload in local_files.h).
std::string QualifyLocalPath(const CommandContext& context, std::string_view name);

// Is there any entry but "." and ".." (folders count) for the name or mask qualified with
// `localDirectory`? Logs the answer with the name as given.
bool LocalFileExists(RunLog& log, std::string_view localDirectory, std::string_view name);

// The first two arguments of the line from the 1-based position on.
std::pair<MarkedLine, MarkedLine> MarkedArguments(const CommandContext& context, std::size_t position);
// Does every name from a listing in this local path stay one name in the folder that the
// script's own text names? If not, the skip line is logged and LastSuccess cleared.
bool AcceptLocalPath(const CommandContext& context, const MarkedLine& path);

// Which of a command's first two arguments are local paths.
enum class LocalPaths { First, Second, Both };
// The first two arguments from the 1-based position on, or nothing when AcceptLocalPath refuses
// one that is a local path.
std::optional<std::pair<std::string, std::string>> LocalArguments(const CommandContext& context, std::size_t position,
                                                                  LocalPaths paths);
// The first argument as a local path, or nothing when AcceptLocalPath refuses it.
std::optional<std::string> LocalPathArgument(const CommandContext& context, std::size_t position);
// The first argument as a program's command line, qualified with the local folder, under the
// same rule for the names in it that came from a listing, judged as the program's arguments
// will be split from it: a listed name also never begins an argument with "-" (an option).
std::optional<std::string> CommandLineArgument(const CommandContext& context, std::size_t position);

}  // namespace runner
