// Tree transfers: "GETTREE " and "GETTREENEW" download a remote folder with its sub-folders,
// "SENDTREE " and "SENDTREENEW" upload a local one. The "NEW" forms copy a file only when the
// target's copy is missing or shorter.
#include "runner/commands/command_groups.h"
#include "runner/commands/ftp_command_support.h"
#include "runner/commands/transfer_steps.h"
#include "runner/run/ftp_session.h"
#include "runner/transfers/tree_arguments.h"
#include "runner/transfers/tree_download.h"
#include "runner/transfers/tree_upload.h"

namespace runner {

namespace {

void RunGetTree(CommandContext& context, std::size_t position, bool newOnly) {
    const auto arguments = DownloadArguments(context, position);
    if (!arguments) return;
    const auto& [selection, localFolder] = *arguments;
    if (!RequireFtpConnection(context.session)) return;
    const TreeSelection remote = SplitRemoteTreeSelection(selection);
    (void)DownloadTree(context.session, remote.mask, remote.folder, localFolder, newOnly);
}

void RunSendTree(CommandContext& context, std::size_t position, bool newOnly) {
    const auto arguments = UploadArguments(context, position);
    if (!arguments) return;
    const auto& [selection, remoteFolder] = *arguments;
    if (!RequireFtpConnection(context.session)) return;
    const auto local = SplitLocalTreeSelection(selection);
    if (!local) {
        // Without a folder the search would start at the root of the file system.
        context.log.WriteLog("   ---> Error: No local folder in \"" + selection + "\"!");
        context.state.LastSuccess = false;
        return;
    }
    (void)UploadTree(context.session, local->mask, local->folder, remoteFolder, newOnly);
}

void GetTree(CommandContext& context) { RunGetTree(context, 9, false); }
void GetTreeNew(CommandContext& context) { RunGetTree(context, 11, true); }
void SendTree(CommandContext& context) { RunSendTree(context, 10, false); }
void SendTreeNew(CommandContext& context) { RunSendTree(context, 12, true); }

}  // namespace

const CommandBody GetTreeBody = GetTree;
const CommandBody GetTreeNewBody = GetTreeNew;
const CommandBody SendTreeBody = SendTree;
const CommandBody SendTreeNewBody = SendTreeNew;

}  // namespace runner
