// Remote file and folder commands that move no file data: "REMOTE-CD", "REMOTE-MD",
// "REMOTE-DELETE", "REMOTE-RENAME" (one name, or a set that the wildcard character marks),
// "CHMOD ", "DOCOMMAND", "REMOTE-EXEC ", "REMOTE-EXISTS(" and "HOSTTZDIFF ".
#include "ftpclient/listing/wildcard.h"
#include "platform/date_time.h"
#include "platform/fields.h"
#include "runner/commands/command_groups.h"
#include "runner/commands/ftp_command_support.h"
#include "runner/run/ftp_session.h"
#include "runner/run/log_text.h"
#include "runner/script/arguments.h"
#include "runner/script/conversions.h"
#include "runner/script/text_variables.h"
#include "runner/transfers/listed_files.h"
#include "runner/transfers/set_targets.h"
#include "runner/transfers/transfer_setup.h"

#include <algorithm>
#include <functional>

namespace runner {

namespace {

std::string FirstArgument(const CommandContext& context, std::size_t position) {
    return SplitArguments(context.marked, position).first;
}

bool HoldsWildcard(const CommandContext& context, const std::string& name) {
    return name.find(context.session.WildcardChar) != std::string::npos;
}

// Runs `act` once, setting LastSuccess by its outcome; a failure also gets `errorLine` + message.
void Attempt(CommandContext& context, const std::string& errorLine, const std::function<void()>& act) {
    try {
        act();
        context.state.LastSuccess = true;
    } catch (const std::exception& error) {
        context.state.LastSuccess = false;
        context.log.WriteLog(errorLine + LogText(error.what()));
    }
}

// The files of the current remote folder that match the set; a refused listing fails the command.
std::vector<std::string> MatchingFiles(CommandContext& context, const std::string& set) {
    (void)ListRemoteForCommand(context.session, "");
    std::vector<std::string> names;
    for (const ListedFile& file : context.session.FTP->Files)
        if (ftpclient::MatchesWildcard(file.name, set)) names.push_back(file.name);
    return names;
}

void RemoteCd(CommandContext& context) {
    if (RequireFtpConnection(context.session)) {
        try {
            context.session.FTP->ChangeRemoteDir(FirstArgument(context, 10));
            context.state.LastSuccess = true;
        } catch (const std::exception&) {
            context.state.LastSuccess = false;
        }
    }
    StoreCurrentRemoteDir(context.session, context.variables);
}

void RemoteMd(CommandContext& context) {
    const std::string folder = FirstArgument(context, 11);
    context.log.WriteLog("   ---> Remote Make Directory: \"" + folder + "\"");
    if (!RequireFtpConnection(context.session)) return;
    Attempt(context, "   ---> Error: Remote Make Directory: ", [&] { context.session.FTP->MakeRemoteDir(folder); });
}

void RemoteDelete(CommandContext& context) {
    const std::string name = FirstArgument(context, 14);
    context.log.WriteLog("   ---> " + platform::NowText() + ": Deleting " + name);
    if (!RequireFtpConnection(context.session)) return;
    const std::string errorLine = "   ---> Error during remote-delete: ";
    if (!HoldsWildcard(context, name)) {
        Attempt(context, errorLine, [&] { context.session.FTP->DeleteRemote(name); });
        return;
    }
    for (const std::string& entry : MatchingFiles(context, name))
        Attempt(context, errorLine, [&] { context.session.FTP->DeleteRemote(entry); });
}

void RemoteRename(CommandContext& context) {
    // Named copies rather than a structured binding: lambdas below capture them.
    const auto arguments = SplitArguments(context.marked, 14);
    const std::string& oldName = arguments.first;
    const std::string& newName = arguments.second;
    if (!RequireFtpConnection(context.session)) return;
    const std::string errorLine = "   ---> Error during remote-rename: ";
    if (!HoldsWildcard(context, oldName)) {
        Attempt(context, errorLine, [&] { context.session.FTP->RenameRemote(oldName, newName); });
        return;
    }
    // The server replaces a file that a rename goes to: no file of the set goes to a name that
    // another file of the set has or went to, nor to a name the listing shows outside the set.
    const std::vector<std::string> entries = MatchingFiles(context, oldName);
    SetTargets targets;
    for (const std::string& entry : entries) targets.Hold(entry);
    for (const auto* rows : {&context.session.FTP->Files, &context.session.FTP->Dirs})
        for (const ListedFile& row : *rows)
            if (std::ranges::find(entries, row.name) == entries.end()) targets.Keep(row.name);
    SetTally tally;
    for (const std::string& entry : entries) {
        const std::string renamed = platform::RenameByMask(entry, newName, context.session.WildcardChar);
        targets.Release(entry);
        if (!targets.Claim(context.log, entry, renamed)) {
            targets.Hold(entry);
            tally.fail();
            continue;
        }
        Attempt(context, errorLine, [&] { context.session.FTP->RenameRemote(entry, renamed); });
        if (context.state.LastSuccess) continue;
        targets.Release(renamed);
        targets.Hold(entry);
    }
    tally.finish(context.session);
}

void Chmod(CommandContext& context) {
    const auto [mode, target] = SplitArguments(context.marked, 7);
    if (!RequireFtpConnection(context.session)) return;
    context.log.WriteLog("   ---> " + platform::NowText() + ": CHMOD " + mode + " on " + target);
    try {
        if (HoldsWildcard(context, target) || target.find('?') != std::string::npos) {
            (void)ListRemoteForCommand(context.session, target);
            const std::vector<std::string> names = context.session.FTP->FileNames();
            if (!names.empty()) context.state.LastSuccess = true;
            for (const std::string& name : names) {
                context.session.StartTransferWatch(context.session.TransferTimeoutMs);
                context.session.FTP->ExecuteCommand("SITE CHMOD " + mode + " " + name);
            }
        } else {
            context.state.LastSuccess = true;
            context.session.StartTransferWatch(context.session.TransferTimeoutMs);
            context.session.FTP->ExecuteCommand("SITE CHMOD " + mode + " " + target);
        }
    } catch (const std::exception& error) {
        context.state.LastSuccess = false;
        context.log.WriteLog("   ---> Error during CHMOD: " + LogText(error.what()));
    }
    context.session.StopTransferWatch();
}

// A failure escapes to the line loop: it ends the run while error dialogs are on.
void DoCommand(CommandContext& context) {
    if (!RequireFtpConnection(context.session)) return;
    context.session.FTP->ExecuteCommand(FirstArgument(context, 10));
}

void RemoteExec(CommandContext& context) {
    if (!RequireFtpConnection(context.session)) return;
    const std::string command = FirstArgument(context, 13);
    Attempt(context, "   ---> Error during remote-EXEC: ", [&] { context.session.FTP->ExecuteCommand("SITE REXEC " + command); });
}

// A name that the listing lacks ends the script. So does a test that cannot be made (no
// connection, no ")"): a guard that cannot be evaluated never lets the run past it.
void RemoteExists(CommandContext& context) {
    const auto endRun = [&context] { context.index = static_cast<int>(context.lines.size()); };
    if (!RequireFtpConnection(context.session)) return endRun();
    const MarkedLine rest = ArgumentText(context.marked, 15);
    const std::size_t close = rest.Find(")");
    if (close == MarkedLine::npos) return endRun();
    const std::string name = SplitMarkedArguments(rest.Substr(0, close)).first.text();
    ListRemoteOrEmpty(context.session, name);
    if (context.session.FTP->Files.empty()) {
        context.log.WriteLog("   ---> No Remote file \"" + name + "\"!");
        return endRun();
    }
    context.log.WriteLog("   ---> Remote file \"" + name + "\" exists!");
}

void HostTzDiff(CommandContext& context) {
    const std::string hours = FirstArgument(context, 12);
    if (std::optional<int> value = TryStrToInt(hours)) {
        context.session.HostTzHours = *value;
        context.log.WriteLog("   ---> Host timezone difference: " + hours + " hrs");
    } else {
        context.session.HostTzHours = 0;
        context.log.WriteLog("   ---> ERROR: Host timezone difference froced to: 0 hrs");
    }
}

}  // namespace

const CommandBody RemoteCdBody = RemoteCd;
const CommandBody RemoteMdBody = RemoteMd;
const CommandBody RemoteDeleteBody = RemoteDelete;
const CommandBody RemoteRenameBody = RemoteRename;
const CommandBody ChmodBody = Chmod;
const CommandBody DoCommandBody = DoCommand;
const CommandBody RemoteExecBody = RemoteExec;
const CommandBody RemoteExistsBody = RemoteExists;
const CommandBody HostTzDiffBody = HostTzDiff;

}  // namespace runner
