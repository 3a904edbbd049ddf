// "REMOTE-LIST" mask: the current remote folder into script variables. Files give
// "REMOTEFILES_" n, "REMOTEDATES_" n and the numeric "REMOTESIZES_" n, folders "REMOTEDIRS_" n,
// the counts "NUMREMOTEFILES" and "NUMREMOTEDIRS". Entries of a longer earlier listing keep
// their values. Names and dates are the server's text, stored as outside text. A Cancel during
// the store ends it; the counts then tell what was stored.
#include "runner/commands/command_groups.h"
#include "runner/commands/ftp_command_support.h"
#include "runner/run/script_runner.h"
#include "runner/script/arguments.h"
#include "runner/transfers/listed_files.h"
#include "runner/transfers/listed_size.h"
#include "runner/transfers/listing_store.h"

namespace runner {

namespace {

void RemoteList(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    const std::string mask = SplitArguments(context.marked, 13).first;
    context.log.WriteLog("   ---> Reading remote filelist " + mask + "!");
    if (!RequireFtpConnection(context.session)) return;
    (void)ListRemoteForCommand(context.session, mask);

    const ftpclient::TNMFTP& ftp = *context.session.FTP;
    TScriptVariables& variables = context.variables;
    std::size_t files = 0, folders = 0;
    bool stopped = false;
    // A listed size is a server's text: it is read as a number, never evaluated.
    for (; files < ftp.Files.size(); ++files) {
        if ((stopped = StoreInterrupted(context.session, files))) break;
        const std::string n = std::to_string(files + 1);
        variables.SetOutsideVariable("REMOTEFILES_" + n, ftp.Files[files].name);
        variables.SetOutsideVariable("REMOTEDATES_" + n, ftp.Files[files].date);
        const double size = static_cast<double>(ParseListedSize(ftp.Files[files].size).value_or(0));
        runner.Numbers.SetVariable("REMOTESIZES_" + n, size);
    }
    runner.Numbers.SetVariable("NUMREMOTEFILES", static_cast<double>(files));
    for (; !stopped && folders < ftp.Dirs.size(); ++folders) {
        if (StoreInterrupted(context.session, folders)) break;
        variables.SetOutsideVariable("REMOTEDIRS_" + std::to_string(folders + 1), ftp.Dirs[folders].name);
    }
    runner.Numbers.SetVariable("NUMREMOTEDIRS", static_cast<double>(folders));
    context.log.WriteLog("   ---> Remote filelist contains " + std::to_string(files) + " files and " +
                    std::to_string(folders) + " dirs !");
}

}  // namespace

const CommandBody RemoteListBody = RemoteList;

}  // namespace runner
