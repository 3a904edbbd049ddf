// "DIALENTRY=", "DIALLOGINUSER=" and "DIALLOGINPASSWORD=" set the dial-up variables; "DIAL"
// dials the entry (with the dial-up window, or silently) and "HANGUP" hangs up what the run
// dialled. A failed dial is logged and the script goes on.
#include "platform/text.h"
#include "runner/commands/command_groups.h"
#include "runner/run/script_runner.h"
#include "runner/script/arguments.h"
#include "runner/script/script_error.h"

namespace runner {

namespace {

// A listed name in the value stays a listed name in the variable.
void SetVariable(CommandContext& context, const char* name, std::size_t position) {
    context.variables.SetMarkedVariable(name, SplitMarkedArguments(ArgumentText(context.marked, position)).first);
}

void DialEntry(CommandContext& context) { SetVariable(context, "DIALENTRY", 11); }
void DialLoginUser(CommandContext& context) { SetVariable(context, "DIALLOGINUSER", 15); }
void DialLoginPassword(CommandContext& context) { SetVariable(context, "DIALLOGINPASSWORD", 19); }

void DialConnection(ScriptRunner& runner, const std::string& entry, const std::string& user, bool silent,
                    const std::string& password) {
    runner.State.Dialled = false;
    if (!runner.frmDialUp.Dial(entry, user, silent, password))
        throw ScriptError("Dial failed: " + entry + " / " + user);
    runner.State.Dialled = true;
}

void Dial(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    try {
        runner.DialEntry = context.variables.GetTextVariable("DIALENTRY");
        runner.DialUser = context.variables.GetTextVariable("DIALLOGINUSER");
        runner.DialPassword = context.variables.GetTextVariable("DIALLOGINPASSWORD");
        const bool silent = platform::LowerCase(SplitArguments(context.marked, 5).first) == "silent";
        DialConnection(runner, runner.DialEntry, runner.DialUser, silent, runner.DialPassword);
        context.state.LastSuccess = true;
    } catch (...) {
        context.state.LastSuccess = false;
        context.log.WriteLog("   ---> Dialup: Failed to call " + runner.DialEntry);
    }
}

void Hangup(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    try {
        if (context.state.Dialled && !runner.frmDialUp.HangUp()) throw ScriptError("Hangup failed");
        context.state.LastSuccess = true;
    } catch (...) {
        context.state.LastSuccess = false;
        context.log.WriteLog("   ---> Hangup: Failed");
    }
}

}  // namespace

const CommandBody DialEntryBody = DialEntry;
const CommandBody DialLoginUserBody = DialLoginUser;
const CommandBody DialLoginPasswordBody = DialLoginPassword;
const CommandBody DialBody = Dial;
const CommandBody HangupBody = Hangup;

}  // namespace runner
