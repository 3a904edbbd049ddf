// Transfers under numbered names, which never overwrite a file: "INCREMENTAL-GET ",
// "INCREMENTAL-SEND ", and the name generators "GENERATELOCALNAME " and "GENERATEREMOTENAME ".
// An upload is numbered under the cased name it is stored as. "LastFileName" and a generated
// local name made from outside text are local paths from outside; their listed names were
// checked before they became paths.
#include "runner/commands/command_groups.h"
#include "runner/commands/ftp_command_support.h"
#include "runner/commands/local_command_support.h"
#include "runner/commands/transfer_steps.h"
#include "runner/local/local_files.h"
#include "runner/local/local_search.h"
#include "runner/run/script_runner.h"
#include "runner/script/file_names.h"
#include "runner/transfers/numbered_names.h"
#include "runner/transfers/remote_files.h"
#include "runner/transfers/transfer_names.h"
#include "runner/transfers/whole_download.h"

#include <functional>
#include <vector>

namespace runner {

namespace {

// The numbered name `target` of `base` is taken only once the file is whole, and never from
// another file: one that another run took meanwhile gets the file the next free number.
void RetrieveNumbered(CommandContext& context, const std::string& remote, const std::string& base,
                      const std::string& target) {
    // Collects each name lost during this one download, so that the generator is told about all of
    // them and not just the latest.
    std::vector<std::string> taken;
    DownloadNumbered(context.session, remote, target, [&](const std::string& name) {
        context.log.WriteLog("   ---> Local name \"" + name + "\" was taken meanwhile");
        // The list holds bare file names without their folder.
        taken.push_back(ExtractFileName(name));
        const std::string next = GenerateLocalName(context.runner, base, taken);
        // Keeps the variable in step with the name the file will really get, since the caller
        // stored the first choice before the download began.
        context.variables.SetOutsidePath("LastFileName", next);
        return next;
    });
}

// The set lists with the remote name as mask; every listed file goes under a numbered name.
void IncrementalGetSet(CommandContext& context, const std::string& set, const std::string& local) {
    ScriptRunner& runner = context.runner;
    // Unlike the set of a plain GET, nothing is caught here and the tally stays unused: an error
    // in one file leaves this function and goes to DownloadSet.
    DownloadSet(context, set, local, set, "", [&](const ListedFile& file, const std::string& folder, SetTally&) {
        Watch(context.session);
        Unwatch unwatch(context.session);
        context.session.FTP->ExpectedSize = ListedSize(file);
        // The base is the local path before numbering. RetrieveNumbered needs it beside the
        // numbered name, because a further number is worked out from the base and not from the
        // name that was taken.
        const std::string base = ListedTarget(folder, file.name);
        // Set before the transfer and overwritten by each file, so after the set it names the last
        // file that was begun.
        context.variables.SetOutsidePath("LastFileName", GenerateLocalName(runner, base));
        RetrieveNumbered(context, file.name, base, GenerateLocalName(runner, base));
    });
}

void IncrementalGetSingle(CommandContext& context, const std::string& remote, std::string local) {
    ScriptRunner& runner = context.runner;
    if (local.empty()) local = RemoteFileName(remote);
    // Needed for the default taken from the remote name just above; a name given in the script was
    // already qualified by IncrementalGet.
    local = QualifyLocalPath(context, local);
    context.log.WriteLog(DownloadLine(remote, local));
    // Stored before the download, so the variable holds the intended name even when the transfer
    // fails.
    context.variables.SetOutsidePath("LastFileName", GenerateLocalName(runner, local));
    SingleDownload(context.session, remote, "", [&] { RetrieveNumbered(context, remote, local, GenerateLocalName(runner, local)); });
}

void IncrementalGet(CommandContext& context) {
    const auto arguments = DownloadArguments(context, 16);
    if (!arguments) return;
    auto [remote, local] = *arguments;
    // An empty name stays empty here, because the single download recognises it and then uses the
    // remote file's name.
    if (!local.empty()) local = QualifyLocalPath(context, local);
    if (!RequireFtpConnection(context.session)) return;
    if (IsRemoteSet(context.session, remote))
        IncrementalGetSet(context, remote, local);
    else
        IncrementalGetSingle(context, remote, local);
}

// Numbers and stores one file (a path as the file system takes it); a failure leaves LastSuccess
// false.
bool StoreNumbered(CommandContext& context, const std::string& systemPath, const std::function<std::int64_t()>& size,
                   const std::string& remote) {
    // Declared outside the try block, so its scope covers the success and the failure return
    // alike.
    Unwatch unwatch(context.session);
    try {
        const std::string numbered = GenerateRemoteName(context.runner, remote);
        // The size comes through a function so that it is read inside the try block: a size that
        // cannot be read counts as a failed file like any other error.
        context.session.FTP->ExpectedSize = size();
        SendTransferType(context.session);
        LogTransferMode(context.session);
        // Comes after the numbering and the transfer type command, so that of the server work here
        // only the store itself follows it.
        Watch(context.session);
        context.session.FTP->StoreFile(systemPath, numbered);
        return true;
    } catch (const std::exception&) {
        // The error ends here and the caller sees just the result, which lets a set go on with its
        // next file.
        context.state.LastSuccess = false;
        return false;
    }
}

void IncrementalSendSet(CommandContext& context, const std::string& mask, const std::string& remoteFolder) {
    context.log.WriteLog(UploadLine("Sending", mask, remoteFolder));
    const std::string folder = RemoteFolderArgument(remoteFolder);
    SetTally tally;
    for (const FoundLocalFile& file : OrdinaryLocalFiles(context, mask)) {
        context.log.WriteLog(std::string(23, ' ') + "Processing:  " + file.name + " to " + folder + "/" + file.name);
        // The log line above shows the name as found on disk; from here on the cased name is used,
        // and StoreNumbered adds the number.
        const std::string name = CasedName(context.session, file.name);
        // Each file starts from true, whatever happened to the one before. The tally remembers the
        // failures, and its finish settles the result of the whole set.
        context.state.LastSuccess = true;
        // With folder "in" the file a.txt goes to "in/a.txt". Without a folder the bare name is
        // used, since a leading slash would point at the server's root.
        const std::string remote = folder.empty() ? name : folder + "/" + name;
        // The search already supplied the size, so the file is not asked again.
        if (!StoreNumbered(context, file.path, [&file] { return file.size; }, remote)) tally.fail();
    }
    tally.finish(context.session);
}

void IncrementalSend(CommandContext& context) {
    const auto arguments = UploadArguments(context, 17);
    if (!arguments) return;
    const std::string local = QualifyLocalPath(context, arguments->first);
    std::string remote = arguments->second;
    if (!RequireFtpConnection(context.session)) return;
    if (HasWildcard(local)) {
        IncrementalSendSet(context, local, remote);
        return;
    }
    context.log.WriteLog(UploadLine("Sending", local, remote));
    // Filled in after the log line, which therefore shows the remote name as the script gave it.
    if (remote.empty()) remote = ExtractFileName(local);
    // StoreNumbered only ever writes false, so success has to be set beforehand.
    context.state.LastSuccess = true;
    StoreNumbered(context, ToSystemPath(local), [&local] { return LocalFileSize(local); },
                  CasedName(context.session, remote));
}

void GenerateLocalNameCommand(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    const auto [variable, name] = MarkedArguments(context, 18);
    // A refused name ends the command and leaves the variable as it was.
    if (!AcceptLocalPath(context, name)) return;
    // A name holding outside text gives a result marked as a path, any other a result marked as
    // script text, so the origin survives the numbering.
    const Origin origin = name.HoldsOutside() ? Origin::Path : Origin::Script;
    context.variables.SetMarkedVariable(variable.text(),
                                        MarkedLine(GenerateLocalName(runner, QualifyLocalPath(context, name.text())), origin));
}

void GenerateRemoteNameCommand(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    const auto [variable, asked] = MarkedArguments(context, 19);
    std::string name = asked.text();
    // Without a connection the guard logs the error and sets LastSuccess false, but the command
    // still goes on to fill the variable.
    if (RequireFtpConnection(context.session)) {
        try {
            name = GenerateRemoteName(runner, name);
            context.state.LastSuccess = true;
        } catch (const std::exception&) {
            context.state.LastSuccess = false;
        }
    }
    // Reached on success and failure alike: if no number could be worked out, the variable
    // receives the name as asked, so a script has to test LastSuccess before relying on it. The
    // mark of the asked name is kept.
    context.variables.SetMarkedVariable(variable.text(), MarkedLine(name, asked.OriginOf()));
}

}  // namespace

const CommandBody IncrementalGetBody = IncrementalGet;
const CommandBody IncrementalSendBody = IncrementalSend;
const CommandBody GenerateLocalNameBody = GenerateLocalNameCommand;
const CommandBody GenerateRemoteNameBody = GenerateRemoteNameCommand;

}  // namespace runner
