// The local file and folder commands: "LOCAL-CD", "LOCAL-DELETE", "LOCAL-RENAME",
// "LOCAL-EXISTS(", "LOCAL-COPY ", "LOCAL-MD " and "WAITFORFILE ". Arguments come from a fixed
// position of the prepared line; "(Q)" names pass through QualifyLocalPath. A name from a
// listing in a path must stay one name, or the command does nothing but log the skip line.
#include "platform/date_time.h"
#include "platform/program_folder.h"
#include "platform/regular_file.h"
#include "platform/text.h"
#include "runner/commands/command_groups.h"
#include "runner/commands/local_command_support.h"
#include "runner/local/file_copy.h"
#include "runner/local/local_copy.h"
#include "runner/local/local_files.h"
#include "runner/local/local_search.h"
#include "runner/run/run_wait.h"
#include "runner/run/script_runner.h"
#include "runner/script/arguments.h"
#include "runner/script/file_names.h"
#include "runner/transfers/set_targets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

namespace runner {

namespace {

std::string SystemErrorText() { return std::generic_category().message(errno); }

// The run ends as if its last line had run.
void EndRun(CommandContext& context) { context.index = static_cast<int>(context.lines.size()); }

// A read-only file stays, as the platform's delete refuses it; a link is removed, never followed.
bool DeleteLocalFile(const std::string& systemPath) {
    struct stat info{};
    if (lstat(systemPath.c_str(), &info) != 0) return false;
    if (!S_ISLNK(info.st_mode) && IsReadOnlyLocalFile(systemPath, info.st_mode)) return false;
    return unlink(systemPath.c_str()) == 0;
}

void LocalCd(CommandContext& context) {
    const auto folder = LocalPathArgument(context, 10);
    if (!folder) return;
    if (chdir(ToSystemPath(*folder).c_str()) == 0) {
        context.state.LastSuccess = true;
    } else {
        context.state.LastSuccess = false;
        context.log.WriteLog("   ---> Error during Local-CD: " + SystemErrorText());
    }
    context.localDirectory = platform::CurrentDirectory();
    context.variables.SetOutsidePath("CurrentLocalDir", context.localDirectory);
}

// Hidden files and folders are never deleted; a file that stays does not clear LastSuccess.
void LocalDelete(CommandContext& context) {
    const auto argument = LocalPathArgument(context, 14);
    if (!argument) return;
    const std::string& mask = *argument;
    context.log.WriteLog("   ---> " + platform::NowText() + ": Deleting " + mask);
    const std::string qualified = QualifyLocalPath(context, mask);
    context.state.LastSuccess = true;
    try {
        for (const LocalEntry& entry : FindLocalEntries(qualified)) {
            if (entry.folder || entry.hidden()) continue;
            const std::string shown = JoinLocalPath(MaskFolder(mask), entry.name);
            const bool deleted = DeleteLocalFile(entry.path);
            context.log.WriteLog((deleted ? "   ---> Local deleted: " : "   ---> Local unable to delete: ") + shown);
        }
    } catch (const std::exception& error) {
        context.state.LastSuccess = false;
        context.log.WriteLog(std::string("   ---> Error during Local-Delete: ") + error.what());
    }
}

// A file of a wildcard set that the target mask gives the name of another gets a line and
// stays; the command then fails.
SharedTargetNotice SharedTargetLine(CommandContext& context) {
    return [&context](const std::string& name, const std::string& target) {
        LogSharedTarget(context.log, name, target);
        context.state.LastSuccess = false;
    };
}

void LocalRenameCommand(CommandContext& context) {
    const auto arguments = LocalArguments(context, 14, LocalPaths::Both);
    if (!arguments) return;
    auto [oldName, newName] = *arguments;
    oldName = QualifyLocalPath(context, oldName);
    newName = QualifyLocalPath(context, newName);
    if (oldName.find('*') != std::string::npos) {
        const std::error_code error =
            LocalRename(oldName, newName, context.state.ErrorDialogsOn, SharedTargetLine(context));
        context.state.LastSuccess = !error;
        if (error)
            context.log.WriteLog("   ---> Local unable to rename: " + oldName + " to " + newName + ": " + error.message());
        return;
    }
    context.state.LastSuccess = !RenameNew(ToSystemPath(oldName), ToSystemPath(newName));
    context.log.WriteLog((context.state.LastSuccess ? "   ---> Local renamed: " : "   ---> Local unable to rename: ") + oldName +
                    " to " + newName);
}

// A missing file, or a missing ")", ends the run in good order; so does a listed name that
// would leave the folder, as its file is never looked at.
void LocalExists(CommandContext& context) {
    const MarkedLine text = ArgumentText(context.marked, 14);
    const std::size_t close = text.Find(")");
    if (close == MarkedLine::npos) return EndRun(context);
    const MarkedLine name = SplitMarkedArguments(text.Substr(0, close)).first;
    if (!AcceptLocalPath(context, name)) return EndRun(context);
    const std::string path = QualifyLocalPath(context, name.text());
    if (IsExistingLocalFile(path)) {
        context.log.WriteLog("   ---> Local file \"" + path + "\" exists!");
        return;
    }
    context.log.WriteLog("   ---> No Local file \"" + path + "\"!");
    EndRun(context);
}

// A failed copy says why and clears LastSuccess; a copy that was done leaves it as it was. A file
// of a set that the target mask gives the name of another is told of, and so is a device, pipe or
// socket that was not copied from or over.
void LocalCopyCommand(CommandContext& context) {
    const auto arguments = LocalArguments(context, 12, LocalPaths::Both);
    if (!arguments) return;
    auto [source, target] = *arguments;
    source = QualifyLocalPath(context, source);
    target = QualifyLocalPath(context, target);
    context.log.WriteLog("   ---> Local Copy: \"" + source + "\" to \"" + target + "\"");
    std::string refused;
    if (const std::error_code error =
            LocalCopy(source, target, context.state.ErrorDialogsOn, SharedTargetLine(context), &refused)) {
        context.state.LastSuccess = false;
        const std::string reason = platform::FileErrorReason(error);
        if (error == std::errc::not_supported && !refused.empty())
            context.log.WriteLog("   ---> Error: Local Copy: \"" + refused + "\": " + reason);
        else
            context.log.WriteLog("   ---> Error: Local Copy: " + reason);
    }
}

void LocalMd(CommandContext& context) {
    const auto argument = LocalPathArgument(context, 10);
    if (!argument) return;
    const std::string folder = QualifyLocalPath(context, *argument);
    context.log.WriteLog("   ---> Local Make Directory: \"" + folder + "\"");
    if (mkdir(ToSystemPath(folder).c_str(), 0777) != 0)
        context.log.WriteLog("   ---> Error: Local Make Directory: " + SystemErrorText());
}

// Any entry that matches ends the wait, as do Cancel and a cancel signal.
void WaitForFile(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    const auto argument = LocalPathArgument(context, 13);
    if (!argument) return;
    const std::string mask = QualifyLocalPath(context, *argument);
    context.log.WriteLog("   ---> Waiting for the file \"" + mask + "\"...");
    while (!AnyLocalEntry(mask) && !WaitInterrupted(context.state, runner.pump())) runner.pump().waitPass(kWaitSlice);
}

}  // namespace

const CommandBody LocalCdBody = LocalCd;
const CommandBody LocalDeleteBody = LocalDelete;
const CommandBody LocalRenameBody = LocalRenameCommand;
const CommandBody LocalExistsBody = LocalExists;
const CommandBody LocalCopyBody = LocalCopyCommand;
const CommandBody LocalMdBody = LocalMd;
const CommandBody WaitForFileBody = WaitForFile;

}  // namespace runner
