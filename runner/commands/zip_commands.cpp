// The zip commands: "PREPAREZIP " names the archive and starts a new file list, "ZIPPASSWORD "
// sets the password, "ADDTOZIP " adds a file or mask, "ZIP" packs the list and "UNZIP" unpacks
// the archive into a folder. Archive name and password are the script variables "ZIPFILENAME"
// and "ZIPPASSWORD"; the list lives in the runner and lasts for the whole run.
#include "runner/commands/command_groups.h"
#include "runner/commands/keyword_arguments.h"
#include "runner/commands/local_command_support.h"
#include "runner/run/log_text.h"
#include "runner/run/script_runner.h"
#include "runner/script/arguments.h"
#include "runner/script/file_names.h"
#include "runner/zip/zip_packing.h"
#include "runner/zip/zip_unpacking.h"

namespace runner {

namespace {

constexpr const char* kNoArchiveName =
    "   ---> Error: No filename for the ZIP has been defined ! ( see command: \"PrepareZip\" )";
constexpr const char* kNoFiles = "   ---> Error: No files have been defined to to ZIP ! ( see command: \"AddToZip\" )";

MarkedLine FirstArgument(const CommandContext& context) {
    return MarkedArguments(context, ArgumentsPosition(context)).first;
}

// The archive "PREPAREZIP " named; empty, with the error line logged, when there is none. A
// listed name copied into it with "LET " must stay one name as in any local path.
std::string ArchiveName(CommandContext& context) {
    if (!AcceptLocalPath(context, context.variables.ReferenceValue("ZIPFILENAME"))) return {};
    std::string archive = context.variables.GetTextVariable("ZIPFILENAME");
    if (archive.empty()) context.log.WriteLog(kNoArchiveName);
    return archive;
}

void PrepareZip(CommandContext& context) {
    const MarkedLine archive = FirstArgument(context);
    if (!AcceptLocalPath(context, archive)) return;
    context.variables.SetMarkedVariable("ZIPFILENAME", archive);
    context.variables.SetTextVariable("ZIPPASSWORD", "");
    context.zipFiles.Clear();
}

void ZipPassword(CommandContext& context) {
    context.variables.SetMarkedVariable("ZIPPASSWORD", FirstArgument(context));
}

void AddToZip(CommandContext& context) {
    if (const auto file = LocalPathArgument(context, ArgumentsPosition(context))) context.zipFiles.Add(*file);
}

// Files left out are reported with a line each and make the command fail: the archive or the
// folder did not get everything the script asked for.
ZipSkipped SkipLogger(CommandContext& context, const std::string& command) {
    return [&context, command](const std::string& name, const std::string& reason) {
        context.log.WriteLog("   ---> " + command + " skipped " + LogText(name + ": " + reason));
    };
}

void PackFileList(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    const std::string archive = ArchiveName(context);
    if (archive.empty()) return;
    if (context.zipFiles.Empty()) {
        context.log.WriteLog(kNoFiles);
        return;
    }
    const int skipped = PackZip(
        ChangeFileExt(archive, ".zip"), context.zipFiles.entries(), context.variables.GetTextVariable("ZIPPASSWORD"),
        [&](const std::string& name, std::int64_t size) {
            runner.view().setStatusText("ZIP: " + name + " " + std::to_string(size));
        },
        SkipLogger(context, "ZIP"));
    context.state.LastSuccess = skipped == 0;
}

void Zip(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    context.state.LastSuccess = false;
    try {
        PackFileList(context);
    } catch (const std::exception& error) {
        context.log.WriteLog("   ---> Error: During ZIP: " + LogText(error.what()));
    }
    runner.view().setStatusText("");
}

void Unzip(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    context.state.LastSuccess = false;
    try {
        const std::string archive = ArchiveName(context);
        if (archive.empty()) return;
        const auto folder = LocalPathArgument(context, ArgumentsPosition(context));
        if (!folder) return;
        const int skipped = ExtractZip(archive, *folder, context.variables.GetTextVariable("ZIPPASSWORD"),
                                       SkipLogger(context, "UNZIP"));
        runner.PauseSeconds(1);
        context.state.LastSuccess = skipped == 0;
    } catch (const std::exception& error) {
        context.log.WriteLog("   ---> Error: During UNZIP: " + LogText(error.what()));
    }
}

}  // namespace

const CommandBody PrepareZipBody = PrepareZip;
const CommandBody ZipPasswordBody = ZipPassword;
const CommandBody AddToZipBody = AddToZip;
const CommandBody ZipBody = Zip;
const CommandBody UnzipBody = Unzip;

}  // namespace runner
