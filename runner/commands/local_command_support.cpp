/*
 * Turns a command's arguments into local paths and refuses those in which a listed name is unsafe.
 * The getters split the marked line and judge the marked text before they hand out plain strings,
 * which no longer tell where their parts came from. Refusals go through one gate that logs the
 * name and clears LastSuccess; the getters then return nothing.
 */
#include "runner/commands/local_command_support.h"

#include "runner/local/local_files.h"
#include "runner/local/local_search.h"
#include "runner/commands/command_context.h"
#include "runner/run/run_log.h"
#include "runner/run/run_state.h"
#include "runner/script/arguments.h"
#include "runner/transfers/listed_files.h"
#include "runner/transfers/transfer_names.h"

#include <algorithm>

namespace runner {

std::string QualifyLocalPath(const CommandContext& context, std::string_view name) {
    return QualifyLocalPath(name, context.localDirectory);
}

bool LocalFileExists(RunLog& log, std::string_view localDirectory, std::string_view name) {
    const auto entries = FindLocalEntriesQuietly(QualifyLocalPath(name, localDirectory));
    // A search in an empty folder could still yield these two entries, which must not count as a
    // match.
    const bool found = std::any_of(entries.begin(), entries.end(),
                                   [](const LocalEntry& entry) { return entry.name != "." && entry.name != ".."; });
    const std::string quoted = "\"" + std::string(name) + "\"";
    log.WriteLog(found ? "   ---> Local file " + quoted + " exists!" : "   ---> No Local file " + quoted + "!");
    return found;
}

std::pair<MarkedLine, MarkedLine> MarkedArguments(const CommandContext& context, std::size_t position) {
    return SplitMarkedArguments(ArgumentText(context.marked, position));
}

namespace {

// An empty optional means nothing was objected to; LastSuccess then stays as it was.
bool AcceptListed(const CommandContext& context, const std::optional<std::string>& unsafe) {
    if (!unsafe) return true;
    LogSkippedName(context.session, *unsafe);
    context.state.LastSuccess = false;
    return false;
}

}  // namespace

bool AcceptLocalPath(const CommandContext& context, const MarkedLine& path) {
    return AcceptListed(context, UnsafeListedName(path));
}

std::optional<std::pair<std::string, std::string>> LocalArguments(const CommandContext& context, std::size_t position,
                                                                  LocalPaths paths) {
    const auto [first, second] = MarkedArguments(context, position);
    // With Both, a refused first argument returns at once, so the second is neither judged nor
    // logged.
    if (paths != LocalPaths::Second && !AcceptLocalPath(context, first)) return std::nullopt;
    if (paths != LocalPaths::First && !AcceptLocalPath(context, second)) return std::nullopt;
    return std::pair{first.text(), second.text()};
}

std::optional<std::string> LocalPathArgument(const CommandContext& context, std::size_t position) {
    const auto arguments = LocalArguments(context, position, LocalPaths::First);
    if (!arguments) return std::nullopt;
    return arguments->first;
}

std::optional<std::string> CommandLineArgument(const CommandContext& context, std::size_t position) {
    const MarkedLine given = MarkedArguments(context, position).first.Trimmed();
    // The difference in length is the folder's share: if a 6-character name comes back as 14
    // characters, the first 8 were added. This needs the given text to stay unchanged at the end.
    const std::string qualified = QualifyLocalPath(context, given.text());
    // Qualifying only ever puts the run's local folder in front: a path, never a listed name.
    MarkedLine commandLine(qualified.substr(0, qualified.size() - given.size()), Origin::Path);
    // Appended as marked text, so that the listed parts keep their origin for the check below.
    commandLine.Replace(commandLine.size(), 0, given);
    if (!AcceptListed(context, UnsafeListedNameInCommandLine(commandLine))) return std::nullopt;
    return qualified;
}

}  // namespace runner
