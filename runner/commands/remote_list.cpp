// "REMOTE-LIST" mask: the current remote folder into script variables. Files give
// "REMOTEFILES_" n, "REMOTEDATES_" n and the numeric "REMOTESIZES_" n, folders "REMOTEDIRS_" n,
// the counts "NUMREMOTEFILES" and "NUMREMOTEDIRS". Entries of a longer earlier listing keep
// their values.
#include "runner/commands/command_groups.h"
#include "runner/commands/ftp_command_support.h"
#include "runner/listed_size.h"
#include "runner/script/arguments.h"
#include "runner/script_runner.h"

#include <array>

namespace runner {

namespace {

void RemoteList(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    const std::string mask = SplitArguments(ArgumentText(context.line, 13)).first;
    runner.WriteLog("   ---> Reading remote filelist " + mask + "!");
    if (!RequireFtpConnection(runner)) return;
    ListRemoteOrEmpty(runner, mask);

    const ftpclient::TNMFTP& ftp = *runner.FTP;
    TScriptVariables& variables = runner.Variables;
    // A listed size is a server's text: it is read as a number, never evaluated.
    for (std::size_t i = 0; i < ftp.FileNames.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        variables.SetTextVariable("REMOTEFILES_" + n, ftp.FileNames[i]);
        variables.SetTextVariable("REMOTEDATES_" + n, ftp.FileDates[i]);
        const double size = static_cast<double>(ParseListedSize(ftp.FileSizes[i]).value_or(0));
        runner.Numbers.SetVariable("REMOTESIZES_" + n, size);
    }
    runner.Numbers.SetVariable("NUMREMOTEFILES", static_cast<double>(ftp.FileNames.size()));
    for (std::size_t i = 0; i < ftp.DirNames.size(); ++i)
        variables.SetTextVariable("REMOTEDIRS_" + std::to_string(i + 1), ftp.DirNames[i]);
    runner.Numbers.SetVariable("NUMREMOTEDIRS", static_cast<double>(ftp.DirNames.size()));
    runner.WriteLog("   ---> Remote filelist contains " + std::to_string(ftp.FileNames.size()) + " files and " +
                    std::to_string(ftp.DirNames.size()) + " dirs !");
}

constexpr std::array<CommandBodyRow, 1> kRows{{{cmdRemoteList, RemoteList}}};

}  // namespace

std::span<const CommandBodyRow> RemoteListBodies() { return kRows; }

}  // namespace runner
