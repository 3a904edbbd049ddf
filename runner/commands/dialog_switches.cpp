// "NODIALOGS" and "SHOWDIALOGS" decide whether an error that escapes a command ends the run;
// "NOTRANSFERDIALOGS" and "SHOWTRANSFERDIALOGS" switch the transfer window off and on.
#include "runner/commands/command_groups.h"
#include "runner/run/script_runner.h"

namespace runner {

namespace {

void Switch(CommandContext& context, bool RunState::*flag, bool on, const char* line) {
    context.runner.pump().processPass();
    context.state.*flag = on;
    context.log.WriteLog(line);
}

void NoDialogs(CommandContext& context) {
    Switch(context, &RunState::ErrorDialogsOn, false, "   ---> No error dialogs will be shown");
}

void ShowDialogs(CommandContext& context) {
    Switch(context, &RunState::ErrorDialogsOn, true, "   ---> Error dialogs will be shown");
}

void NoTransferDialogs(CommandContext& context) {
    Switch(context, &RunState::TransferDialogsOn, false, "   ---> No Transfer dialogs will be shown");
}

void ShowTransferDialogs(CommandContext& context) {
    Switch(context, &RunState::TransferDialogsOn, true, "   ---> Transfer dialogs will be shown");
}

}  // namespace

const CommandBody NoDialogsBody = NoDialogs;
const CommandBody ShowDialogsBody = ShowDialogs;
const CommandBody NoTransferDialogsBody = NoTransferDialogs;
const CommandBody ShowTransferDialogsBody = ShowTransferDialogs;

}  // namespace runner
