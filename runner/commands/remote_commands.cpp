// Remote file and folder commands that move no file data: "REMOTE-CD", "REMOTE-MD",
// "REMOTE-DELETE", "REMOTE-RENAME" (one name, or a set that the wildcard character marks),
// "CHMOD ", "DOCOMMAND", "REMOTE-EXEC ", "REMOTE-EXISTS(" and "HOSTTZDIFF ".
#include "ftpclient/listing/wildcard.h"
#include "platform/date_time.h"
#include "platform/fields.h"
#include "runner/commands/command_groups.h"
#include "runner/commands/ftp_command_support.h"
#include "runner/run/log_text.h"
#include "runner/run/script_runner.h"
#include "runner/script/arguments.h"
#include "runner/script/conversions.h"
#include "runner/transfers/listed_files.h"

#include <functional>

namespace runner {

namespace {

std::string FirstArgument(const CommandContext& context, std::size_t position) {
    return SplitArguments(ArgumentText(context.line, position)).first;
}

bool HoldsWildcard(const ScriptRunner& runner, const std::string& name) {
    return name.find(runner.Session.WildcardChar) != std::string::npos;
}

// Runs `act` once, setting LastSuccess by its outcome; a failure also gets `errorLine` + message.
void Attempt(ScriptRunner& runner, const std::string& errorLine, const std::function<void()>& act) {
    try {
        act();
        runner.State.LastSuccess = true;
    } catch (const std::exception& error) {
        runner.State.LastSuccess = false;
        runner.Log.WriteLog(errorLine + LogText(error.what()));
    }
}

// The files of the current remote folder that match the set.
std::vector<std::string> MatchingFiles(ScriptRunner& runner, const std::string& set) {
    ListRemoteOrEmpty(runner.Session, "");
    std::vector<std::string> names;
    for (const ListedFile& file : runner.Session.FTP->Files)
        if (ftpclient::MatchesWildcard(file.name, set)) names.push_back(file.name);
    return names;
}

void RemoteCd(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    if (RequireFtpConnection(runner)) {
        try {
            runner.Session.FTP->ChangeRemoteDir(FirstArgument(context, 10));
            runner.State.LastSuccess = true;
        } catch (const std::exception&) {
            runner.State.LastSuccess = false;
        }
    }
    // The folder name is the server's text.
    runner.Variables.SetOutsideVariable("CurrentRemoteDir", runner.Session.FTP->RemoteCurrentDir());
}

void RemoteMd(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    const std::string folder = FirstArgument(context, 11);
    runner.Log.WriteLog("   ---> Remote Make Directory: \"" + folder + "\"");
    if (!RequireFtpConnection(runner)) return;
    Attempt(runner, "   ---> Error: Remote Make Directory: ", [&] { runner.Session.FTP->MakeRemoteDir(folder); });
}

void RemoteDelete(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    const std::string name = FirstArgument(context, 14);
    runner.Log.WriteLog("   ---> " + platform::NowText() + ": Deleting " + name);
    if (!RequireFtpConnection(runner)) return;
    const std::string errorLine = "   ---> Error during remote-delete: ";
    if (!HoldsWildcard(runner, name)) {
        Attempt(runner, errorLine, [&] { runner.Session.FTP->DeleteRemote(name); });
        return;
    }
    for (const std::string& entry : MatchingFiles(runner, name))
        Attempt(runner, errorLine, [&] { runner.Session.FTP->DeleteRemote(entry); });
}

void RemoteRename(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    // Named copies rather than a structured binding: lambdas below capture them.
    const auto arguments = SplitArguments(ArgumentText(context.line, 14));
    const std::string& oldName = arguments.first;
    const std::string& newName = arguments.second;
    if (!RequireFtpConnection(runner)) return;
    const std::string errorLine = "   ---> Error during remote-rename: ";
    if (!HoldsWildcard(runner, oldName)) {
        Attempt(runner, errorLine, [&] { runner.Session.FTP->RenameRemote(oldName, newName); });
        return;
    }
    for (const std::string& entry : MatchingFiles(runner, oldName)) {
        const std::string renamed = platform::RenameByMask(entry, newName, runner.Session.WildcardChar);
        Attempt(runner, errorLine, [&] { runner.Session.FTP->RenameRemote(entry, renamed); });
    }
}

void Chmod(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    const auto [mode, target] = SplitArguments(ArgumentText(context.line, 7));
    if (!RequireFtpConnection(runner)) return;
    runner.Log.WriteLog("   ---> " + platform::NowText() + ": CHMOD " + mode + " on " + target);
    try {
        if (HoldsWildcard(runner, target) || target.find('?') != std::string::npos) {
            ListRemoteOrEmpty(runner.Session, target);
            const std::vector<std::string> names = runner.Session.FTP->FileNames();
            if (!names.empty()) runner.State.LastSuccess = true;
            for (const std::string& name : names) {
                runner.Session.StartTransferWatch(runner.Session.TransferTimeoutMs);
                runner.Session.FTP->ExecuteCommand("SITE CHMOD " + mode + " " + name);
            }
        } else {
            runner.State.LastSuccess = true;
            runner.Session.StartTransferWatch(runner.Session.TransferTimeoutMs);
            runner.Session.FTP->ExecuteCommand("SITE CHMOD " + mode + " " + target);
        }
    } catch (const std::exception& error) {
        runner.State.LastSuccess = false;
        runner.Log.WriteLog("   ---> Error during CHMOD: " + LogText(error.what()));
    }
    runner.Session.StopTransferWatch();
}

// A failure escapes to the line loop: it ends the run while error dialogs are on.
void DoCommand(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    if (!RequireFtpConnection(runner)) return;
    runner.Session.FTP->ExecuteCommand(FirstArgument(context, 10));
}

void RemoteExec(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    if (!RequireFtpConnection(runner)) return;
    const std::string command = FirstArgument(context, 13);
    Attempt(runner, "   ---> Error during remote-EXEC: ", [&] { runner.Session.FTP->ExecuteCommand("SITE REXEC " + command); });
}

// A name that the listing lacks ends the script.
void RemoteExists(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    if (!RequireFtpConnection(runner)) return;
    const std::string rest = ArgumentText(context.line, 15);
    const std::size_t close = rest.find(')');
    if (close == std::string::npos) return;
    const std::string name = SplitArguments(rest.substr(0, close)).first;
    ListRemoteOrEmpty(runner.Session, name);
    if (runner.Session.FTP->Files.empty()) {
        runner.Log.WriteLog("   ---> No Remote file \"" + name + "\"!");
        context.index = static_cast<int>(context.lines.size());
        return;
    }
    runner.Log.WriteLog("   ---> Remote file \"" + name + "\" exists!");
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
