// Downloads: "GET ", "APPEND-GET ", "MOVETOLOCAL" (download, then delete the remote file) for
// one file or a set of the current remote folder, and "RESUME-GET ".
// A set lists the current remote folder once; its names are checked before they become local
// paths, and a set in which a file failed ends with LastSuccess false.
#include "runner/commands/command_groups.h"
#include "runner/commands/ftp_command_support.h"
#include "runner/commands/local_command_support.h"
#include "runner/commands/transfer_steps.h"
#include "runner/run/ftp_session.h"
#include "runner/script/file_names.h"
#include "runner/transfers/transfer_names.h"

namespace runner {

namespace {

struct GetVariant {
    std::size_t position;
    DownloadCall download;
    const char* errorLine;
    bool deletesRemote = false;
    // "APPEND-GET ": the local name is qualified at once, and the first failing file of a set
    // ends the set.
    bool appends = false;
};

constexpr GetVariant kGet{5, &ftpclient::TNMFTP::RetrieveFile, "   ---> Error during GET: "};
constexpr GetVariant kAppendGet{11, &ftpclient::TNMFTP::AppendRetrieve, "   ---> Error during Append-GET: ",
                                false, true};
constexpr GetVariant kMoveToLocal{13, &ftpclient::TNMFTP::RetrieveFile, "   ---> Error during GET: ", true};

void DownloadOne(FtpSession& session, const GetVariant& variant, const std::string& remote,
                 const std::string& local) {
    RetrieveRefusingLinks(session, variant.download, remote, local);
    if (variant.deletesRemote) session.FTP->DeleteRemote(remote);
}

// A failed file is skipped (the event handlers have logged it), except for "APPEND-GET ".
void GetSet(CommandContext& context, const GetVariant& variant, const std::string& set, const std::string& local) {
    DownloadSet(context, set, local, "", variant.errorLine,
                [&](const ListedFile& file, const std::string& folder, SetTally& tally) {
                    Unwatch unwatch(context.session);
                    context.session.FTP->ExpectedSize = ListedSize(file);
                    Watch(context.session);
                    try {
                        DownloadOne(context.session, variant, file.name, ListedTarget(folder, file.name));
                    } catch (const std::exception&) {
                        if (variant.appends) throw;
                        tally.fail();
                    }
                });
}

void GetSingle(CommandContext& context, const GetVariant& variant, const std::string& remote, std::string local) {
    if (local.empty()) local = RemoteFileName(remote);
    local = QualifyLocalPath(context, local);
    context.log.WriteLog(DownloadLine(remote, local));
    SingleDownload(context.session, remote, variant.errorLine, [&] {
        ((*context.session.FTP).*variant.download)(remote, ToSystemPath(local), false);
        if (variant.deletesRemote) context.session.FTP->DeleteRemote(remote);
    });
}

void RunGet(CommandContext& context, const GetVariant& variant) {
    const auto arguments = DownloadArguments(context, variant.position);
    if (!arguments) return;
    auto [remote, local] = *arguments;
    if (variant.appends && !local.empty()) local = QualifyLocalPath(context, local);
    if (!RequireFtpConnection(context.session)) return;
    if (IsRemoteSet(context.session, remote))
        GetSet(context, variant, remote, local);
    else
        GetSingle(context, variant, remote, local);
}

void Get(CommandContext& context) { RunGet(context, kGet); }
void AppendGet(CommandContext& context) { RunGet(context, kAppendGet); }
void MoveToLocal(CommandContext& context) { RunGet(context, kMoveToLocal); }

void ResumeGet(CommandContext& context) {
    const auto arguments = DownloadArguments(context, 11);
    if (!arguments) return;
    const std::string& remote = arguments->first;
    const std::string local = arguments->second.empty() ? "" : QualifyLocalPath(context, arguments->second);
    context.log.WriteLog(DownloadLine(remote, local));
    if (!RequireFtpConnection(context.session)) return;
    SingleDownload(context.session, remote, "", [&] { context.session.FTP->ResumeRetrieve(remote, ToSystemPath(local)); });
}

}  // namespace

const CommandBody GetBody = Get;
const CommandBody AppendGetBody = AppendGet;
const CommandBody MoveToLocalBody = MoveToLocal;
const CommandBody ResumeGetBody = ResumeGet;

}  // namespace runner
