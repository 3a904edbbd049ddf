// "ASCII" and "BINARY" set the transfer mode and send it at once when a connection is open;
// "FORCELOWERON", "FORCELOWEROFF", "FORCEUPPERON", "FORCEUPPEROFF" set the case of uploaded names.
#include "runner/commands/command_groups.h"
#include "runner/run/script_runner.h"
#include "runner/transfers/transfer_mode.h"

namespace runner {

namespace {

void SetTransferMode(ScriptRunner& runner, int mode, const char* line) {
    // The mode is stored and logged before the server hears of it, so both stand even if the send
    // fails.
    runner.Session.TransferMode = mode;
    runner.Log.WriteLog(line);
    runner.State.LastSuccess = true;
    try {
        runner.Session.FTP->SetTransferType(mode);
        // Inside the try on purpose: an exception from this pass clears LastSuccess just as one
        // from the send does.
        runner.pump().processPass();
    } catch (const std::exception&) {
        runner.State.LastSuccess = false;
    }
}

void Ascii(CommandContext& context) { SetTransferMode(context.runner, kAsciiTransfer, "   ---> ASCII transfer on!"); }
void Binary(CommandContext& context) { SetTransferMode(context.runner, kBinaryTransfer, "   ---> BINARY transfer on!"); }

void ForceLowerOn(CommandContext& context) {
    context.session.ForceLowerCase = true;
    // Switching one case on drops the other, so these commands never leave both flags true. The
    // "OFF" commands clear just their own flag: after "FORCELOWERON", a "FORCEUPPEROFF" leaves
    // lower case in force.
    context.session.ForceUpperCase = false;
}
void ForceLowerOff(CommandContext& context) { context.session.ForceLowerCase = false; }
void ForceUpperOn(CommandContext& context) {
    context.session.ForceUpperCase = true;
    context.session.ForceLowerCase = false;
}
void ForceUpperOff(CommandContext& context) { context.session.ForceUpperCase = false; }

}  // namespace

const CommandBody AsciiBody = Ascii;
const CommandBody BinaryBody = Binary;
const CommandBody ForceLowerOnBody = ForceLowerOn;
const CommandBody ForceLowerOffBody = ForceLowerOff;
const CommandBody ForceUpperOnBody = ForceUpperOn;
const CommandBody ForceUpperOffBody = ForceUpperOff;

}  // namespace runner
