// Uploads: "SEND ", "APPEND-SEND ", "MOVETOSERVER" (upload, then delete the local file) for one
// file or a local mask, and "RESUME-SEND ". Remote names take the forced case; the local names
// stay as they are.
#include "ftpclient/listing/server_type.h"
#include "runner/commands/command_groups.h"
#include "runner/commands/ftp_command_support.h"
#include "runner/commands/local_command_support.h"
#include "runner/commands/transfer_steps.h"
#include "runner/local/local_files.h"
#include "runner/local/local_search.h"
#include "runner/run/log_text.h"
#include "runner/run/script_runner.h"
#include "runner/script/file_names.h"
#include "runner/transfers/remote_files.h"

namespace runner {

namespace {

struct SendVariant {
    std::size_t position;
    const char* verb;  // of the upload line
    bool appends = false;
    bool deletesSource = false;
};

constexpr SendVariant kSend{6, "Sending"};
constexpr SendVariant kAppendSend{12, "Sending", true};
constexpr SendVariant kMoveToServer{14, "Moving", false, true};

void Upload(ScriptRunner& runner, const SendVariant& variant, const std::string& path, const std::string& remote) {
    if (variant.appends)
        runner.Session.FTP->AppendStore(ToSystemPath(path), remote);
    else
        runner.Session.FTP->StoreFile(ToSystemPath(path), remote);
    if (variant.deletesSource) DeleteSentSource(runner, path);
}

// VMS servers take a folder without "/" as the one remote name of every file of the set.
std::string SetMemberRemoteName(const ScriptRunner& runner, const std::string& folder, const std::string& name) {
    using ftpclient::TFtpServerType;
    const TFtpServerType type = runner.Session.FTP->ServerType;
    const bool vms = type == TFtpServerType::fstVmsMultinet || type == TFtpServerType::fstVmsUcx;
    if (vms && folder.find('/') == std::string::npos) return folder;
    return folder.empty() ? name : folder + "/" + name;
}

// SendFiles and MoveFilesToServer.
void SendSet(ScriptRunner& runner, const SendVariant& variant, const std::string& mask, const std::string& remoteFolder) {
    runner.Log.WriteLog(UploadLine(variant.verb, mask, remoteFolder));
    const std::string folder = RemoteFolderArgument(remoteFolder);
    SetTally tally;
    for (const FoundLocalFile& file : OrdinaryLocalFiles(runner, mask)) {
        runner.pump().processPass();
        const std::string remote = SetMemberRemoteName(runner, folder, CasedName(runner.Session, file.name));
        runner.Log.WriteLog(std::string(23, ' ') + "Processing:  " + file.name + " to " + remote);
        Watch(runner.Session);
        Unwatch unwatch(runner.Session);
        runner.State.LastSuccess = true;
        try {
            runner.Session.FTP->ExpectedSize = file.size;
            SendTransferType(runner.Session);
            LogTransferMode(runner.Session);
            Upload(runner, variant, file.path, remote);
        } catch (const std::exception& error) {
            runner.Log.WriteLog(std::string(23, ' ') + "Failed:  " + file.name + " to " + remote);
            runner.Log.WriteLog(std::string(17, ' ') + "Fail message:  " + LogText(error.what()));
            runner.State.LastSuccess = false;
            tally.fail();
        }
    }
    tally.finish(runner.Session);
}

void RunSend(CommandContext& context, const SendVariant& variant) {
    ScriptRunner& runner = context.runner;
    auto [local, remote] = TransferArguments(context, variant.position);
    local = QualifyLocalPath(runner, local);
    if (remote.empty() && local.find('*') == std::string::npos) remote = ExtractFileName(local);
    if (!RequireFtpConnection(runner)) return;
    if (HasWildcard(local)) {
        SendSet(runner, variant, local, remote);
        return;
    }
    runner.Log.WriteLog(UploadLine(variant.verb, local, remote));
    runner.State.LastSuccess = true;
    Unwatch unwatch(runner.Session);
    try {
        runner.Session.FTP->ExpectedSize = LocalFileSize(local);
        SendTransferType(runner.Session);
        LogTransferMode(runner.Session);
        Watch(runner.Session);
        Upload(runner, variant, local, CasedName(runner.Session, remote));
    } catch (const std::exception&) {
        runner.State.LastSuccess = false;
    }
}

void Send(CommandContext& context) { RunSend(context, kSend); }
void AppendSend(CommandContext& context) { RunSend(context, kAppendSend); }
void MoveToServer(CommandContext& context) { RunSend(context, kMoveToServer); }

// From the remote file's size on, or the whole file when the server has none.
void ResumeSend(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    if (!RequireFtpConnection(runner)) return;
    auto [local, remote] = TransferArguments(context, 12);
    local = QualifyLocalPath(runner, local);
    if (remote.empty() && local.find('*') == std::string::npos) remote = ExtractFileName(local);
    runner.Log.WriteLog(UploadLine("Sending", local, remote));
    runner.State.LastSuccess = true;
    Watch(runner.Session);
    Unwatch unwatch(runner.Session);
    try {
        const std::string cased = CasedName(runner.Session, remote);
        const std::int64_t offset = RemoteFileSize(runner.Session, cased);
        SendTransferType(runner.Session);
        LogTransferMode(runner.Session);
        runner.Session.FTP->ExpectedSize = LocalFileSize(local);
        if (offset > 0)
            runner.Session.FTP->ResumeStore(ToSystemPath(local), cased, offset);
        else
            runner.Session.FTP->StoreFile(ToSystemPath(local), cased);
    } catch (const std::exception&) {
        runner.State.LastSuccess = false;
    }
}

}  // namespace

const CommandBody SendBody = Send;
const CommandBody AppendSendBody = AppendSend;
const CommandBody MoveToServerBody = MoveToServer;
const CommandBody ResumeSendBody = ResumeSend;

}  // namespace runner
