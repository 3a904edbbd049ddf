// Transfers under numbered names, which never overwrite a file: "INCREMENTAL-GET ",
// "INCREMENTAL-SEND ", and the name generators "GENERATELOCALNAME " and "GENERATEREMOTENAME ".
// An upload is numbered under the cased name it is stored as. "LastFileName" is a file name
// (in the set form a listed one), stored as outside text; so is a generated name made from one.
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

#include <functional>

namespace runner {

namespace {

// The set lists with the remote name as mask; every listed file goes under a numbered name.
void IncrementalGetSet(ScriptRunner& runner, const std::string& set, const std::string& local) {
    DownloadSet(runner, set, local, set, "", [&](const ListedFile& file, const std::string& folder, SetTally&) {
        Watch(runner.Session);
        Unwatch unwatch(runner.Session);
        runner.Session.FTP->ExpectedSize = ListedSize(file);
        const std::string base = ListedTarget(folder, file.name);
        runner.Variables.SetOutsideVariable("LastFileName", GenerateLocalName(runner, base));
        RetrieveRefusingLinks(runner.Session, &ftpclient::TNMFTP::RetrieveFile, file.name, GenerateLocalName(runner, base));
    });
}

void IncrementalGetSingle(ScriptRunner& runner, const std::string& remote, std::string local) {
    if (local.empty()) local = RemoteFileName(remote);
    local = QualifyLocalPath(runner, local);
    runner.Log.WriteLog(DownloadLine(remote, local));
    runner.Variables.SetOutsideVariable("LastFileName", GenerateLocalName(runner, local));
    SingleDownload(runner, remote, "", [&] {
        RetrieveRefusingLinks(runner.Session, &ftpclient::TNMFTP::RetrieveFile, remote, GenerateLocalName(runner, local));
    });
}

void IncrementalGet(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    auto [remote, local] = TransferArguments(context, 16);
    if (!local.empty()) local = QualifyLocalPath(runner, local);
    if (!RequireFtpConnection(runner)) return;
    if (IsRemoteSet(runner, remote))
        IncrementalGetSet(runner, remote, local);
    else
        IncrementalGetSingle(runner, remote, local);
}

// Numbers and stores one file; a failure leaves LastSuccess false.
bool StoreNumbered(ScriptRunner& runner, const std::string& path, const std::function<std::int64_t()>& size,
                   const std::string& remote) {
    Unwatch unwatch(runner.Session);
    try {
        const std::string numbered = GenerateRemoteName(runner, remote);
        runner.Session.FTP->ExpectedSize = size();
        SendTransferType(runner.Session);
        LogTransferMode(runner.Session);
        Watch(runner.Session);
        runner.Session.FTP->StoreFile(ToSystemPath(path), numbered);
        return true;
    } catch (const std::exception&) {
        runner.State.LastSuccess = false;
        return false;
    }
}

void IncrementalSendSet(ScriptRunner& runner, const std::string& mask, const std::string& remoteFolder) {
    runner.Log.WriteLog(UploadLine("Sending", mask, remoteFolder));
    const std::string folder = RemoteFolderArgument(remoteFolder);
    SetTally tally;
    for (const FoundLocalFile& file : OrdinaryLocalFiles(runner, mask)) {
        runner.Log.WriteLog(std::string(23, ' ') + "Processing:  " + file.name + " to " + folder + "/" + file.name);
        const std::string name = CasedName(runner.Session, file.name);
        runner.State.LastSuccess = true;
        const std::string remote = folder.empty() ? name : folder + "/" + name;
        if (!StoreNumbered(runner, file.path, [&file] { return file.size; }, remote)) tally.fail();
    }
    tally.finish(runner.Session);
}

void IncrementalSend(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    const auto arguments = TransferArguments(context, 17);
    const std::string local = QualifyLocalPath(runner, arguments.first);
    std::string remote = arguments.second;
    if (!RequireFtpConnection(runner)) return;
    if (HasWildcard(local)) {
        IncrementalSendSet(runner, local, remote);
        return;
    }
    runner.Log.WriteLog(UploadLine("Sending", local, remote));
    if (remote.empty()) remote = ExtractFileName(local);
    runner.State.LastSuccess = true;
    StoreNumbered(runner, local, [&local] { return LocalFileSize(local); }, CasedName(runner.Session, remote));
}

void GenerateLocalNameCommand(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    const auto [variable, name] = TransferArguments(context, 18);
    runner.Variables.SetVariableText(variable, GenerateLocalName(runner, QualifyLocalPath(runner, name)),
                                     context.marked.HoldsOutside());
}

void GenerateRemoteNameCommand(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    auto [variable, name] = TransferArguments(context, 19);
    if (RequireFtpConnection(runner)) {
        try {
            name = GenerateRemoteName(runner, name);
            runner.State.LastSuccess = true;
        } catch (const std::exception&) {
            runner.State.LastSuccess = false;
        }
    }
    runner.Variables.SetVariableText(variable, name, context.marked.HoldsOutside());
}

}  // namespace

const CommandBody IncrementalGetBody = IncrementalGet;
const CommandBody IncrementalSendBody = IncrementalSend;
const CommandBody GenerateLocalNameBody = GenerateLocalNameCommand;
const CommandBody GenerateRemoteNameBody = GenerateRemoteNameCommand;

}  // namespace runner
