// Uploads: "SEND ", "APPEND-SEND ", "MOVETOSERVER" (upload, then delete the local file) for one
// file or a local mask, and "RESUME-SEND ". Remote names take the forced case; the local names
// stay as they are. Two files of a set that the forced case gives one name are not both sent.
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
#include "runner/transfers/set_targets.h"
#include "runner/transfers/transfer_mode.h"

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

// `systemPath` is the file as the file system takes it, `shown` as the log names it.
void Upload(CommandContext& context, const SendVariant& variant, const std::string& systemPath, const std::string& shown,
            const std::string& remote) {
    if (variant.appends)
        context.session.FTP->AppendStore(systemPath, remote);
    else
        context.session.FTP->StoreFile(systemPath, remote);
    if (variant.deletesSource) DeleteSentSource(context.log, systemPath, shown);
}

// VMS servers take a folder without "/" as the one remote name of every file of the set; they
// keep each file stored under it as a new version.
bool VmsFolderName(const CommandContext& context, const std::string& folder) {
    using ftpclient::TFtpServerType;
    const TFtpServerType type = context.session.FTP->ServerType;
    const bool vms = type == TFtpServerType::fstVmsMultinet || type == TFtpServerType::fstVmsUcx;
    return vms && folder.find('/') == std::string::npos;
}

std::string SetMemberRemoteName(const CommandContext& context, const std::string& folder, const std::string& name) {
    if (VmsFolderName(context, folder)) return folder;
    return folder.empty() ? name : folder + "/" + name;
}

// SendFiles and MoveFilesToServer.
void SendSet(CommandContext& context, const SendVariant& variant, const std::string& mask, const std::string& remoteFolder) {
    ScriptRunner& runner = context.runner;
    context.log.WriteLog(UploadLine(variant.verb, mask, remoteFolder));
    const std::string folder = RemoteFolderArgument(remoteFolder);
    SetTally tally;
    SetTargets targets;
    const bool versioned = VmsFolderName(context, folder);
    for (const FoundLocalFile& file : OrdinaryLocalFiles(context, mask)) {
        runner.pump().processPass();
        const std::string remote = SetMemberRemoteName(context, folder, CasedName(context.session, file.name));
        if (!versioned && !targets.Claim(context.log, file.name, remote)) {
            tally.fail();
            continue;
        }
        context.log.WriteLog(std::string(23, ' ') + "Processing:  " + file.name + " to " + remote);
        Watch(context.session);
        Unwatch unwatch(context.session);
        context.state.LastSuccess = true;
        try {
            context.session.FTP->ExpectedSize = file.size;
            SendTransferType(context.session);
            LogTransferMode(context.session);
            Upload(context, variant, file.path, file.shownPath, remote);
        } catch (const std::exception& error) {
            context.log.WriteLog(std::string(23, ' ') + "Failed:  " + file.name + " to " + remote);
            context.log.WriteLog(std::string(17, ' ') + "Fail message:  " + LogText(error.what()));
            context.state.LastSuccess = false;
            tally.fail();
        }
    }
    tally.finish(context.session);
}

void RunSend(CommandContext& context, const SendVariant& variant) {
    const auto arguments = UploadArguments(context, variant.position);
    if (!arguments) return;
    auto [local, remote] = *arguments;
    local = QualifyLocalPath(context, local);
    if (remote.empty() && local.find('*') == std::string::npos) remote = ExtractFileName(local);
    if (!RequireFtpConnection(context.session)) return;
    if (HasWildcard(local)) {
        SendSet(context, variant, local, remote);
        return;
    }
    context.log.WriteLog(UploadLine(variant.verb, local, remote));
    context.state.LastSuccess = true;
    Unwatch unwatch(context.session);
    try {
        context.session.FTP->ExpectedSize = LocalFileSize(local);
        SendTransferType(context.session);
        LogTransferMode(context.session);
        Watch(context.session);
        Upload(context, variant, ToSystemPath(local), local, CasedName(context.session, remote));
    } catch (const std::exception&) {
        context.state.LastSuccess = false;
    }
}

void Send(CommandContext& context) { RunSend(context, kSend); }
void AppendSend(CommandContext& context) { RunSend(context, kAppendSend); }
void MoveToServer(CommandContext& context) { RunSend(context, kMoveToServer); }

// From the remote file's size on, or the whole file when the server has none. A remote copy
// longer than the local file is no part of it: nothing is sent and the command fails. In ASCII
// mode the sizes are not comparable and a remote copy fails the resume in the client.
void ResumeSend(CommandContext& context) {
    if (!RequireFtpConnection(context.session)) return;
    const auto arguments = UploadArguments(context, 12);
    if (!arguments) return;
    auto [local, remote] = *arguments;
    local = QualifyLocalPath(context, local);
    if (remote.empty() && local.find('*') == std::string::npos) remote = ExtractFileName(local);
    context.log.WriteLog(UploadLine("Sending", local, remote));
    context.state.LastSuccess = true;
    Watch(context.session);
    Unwatch unwatch(context.session);
    try {
        const std::string cased = CasedName(context.session, remote);
        const std::int64_t offset = RemoteFileSize(context.session, cased);
        const std::int64_t size = LocalFileSize(local);
        if (context.session.TransferMode != kAsciiTransfer && offset > size && size >= 0) {
            context.log.WriteLog("   ---> Remote file \"" + cased + "\" (" + std::to_string(offset) +
                                 " bytes) is longer than \"" + local + "\" (" + std::to_string(size) +
                                 " bytes): nothing sent");
            context.state.LastSuccess = false;
            return;
        }
        SendTransferType(context.session);
        LogTransferMode(context.session);
        context.session.FTP->ExpectedSize = size;
        if (offset > 0)
            context.session.FTP->ResumeStore(ToSystemPath(local), cased, offset);
        else
            context.session.FTP->StoreFile(ToSystemPath(local), cased);
    } catch (const std::exception&) {
        context.state.LastSuccess = false;
    }
}

}  // namespace

const CommandBody SendBody = Send;
const CommandBody AppendSendBody = AppendSend;
const CommandBody MoveToServerBody = MoveToServer;
const CommandBody ResumeSendBody = ResumeSend;

}  // namespace runner
