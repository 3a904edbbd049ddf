// "MESSAGE " and "INPUT " talk to the user; "TITLE", "WINTOP" and "WINLEFT" shape the runner's
// window; "SILENT", "RESTORE", "HIDEAPP" and "SHOWAPP" minimise, hide and bring it back.
#include "runner/commands/command_groups.h"
#include "runner/run/script_runner.h"
#include "runner/script/arguments.h"
#include "runner/script/conversions.h"

#include <algorithm>

namespace runner {

namespace {

// The position counts from one and is one more than the length of the keyword as quoted at the
// top: "MESSAGE " has 8 characters, so Message passes 9, and "TITLE" has 5, so Title passes 6. A
// renamed keyword needs its number changed too.
std::pair<std::string, std::string> Arguments(const CommandContext& context, std::size_t position) {
    return SplitArguments(context.marked, position);
}

// The box closes itself after the given seconds: SendEnter presses its OK button.
void Message(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    const auto [text, seconds] = Arguments(context, 9);
    // The clamp comes before the multiplication and keeps the result within 32 bits: at most
    // 2000000 * 1000 = 2000000000. "5" gives 5000, while "-3", "abc" or a missing argument gives
    // 0, which leaves the timer off.
    const long long ms = std::clamp<long long>(TryStrToInt(seconds).value_or(0), 0, 2000000) * 1000;
    if (ms > 0) {
        runner.SendEnter.setInterval(platform::Millis(ms));
        runner.SendEnter.setEnabled(true);
    }
    // The timer belongs to the runner and outlives this command, so the destructor disables it on
    // every way out, also when showMessage throws.
    struct StopSendEnter {
        platform::Timer& timer;
        ~StopSendEnter() { timer.setEnabled(false); }
    } stop{runner.SendEnter};
    runner.view().showMessage(UnquoteValue(text), runner.ScriptCaption());
}

void Input(CommandContext& context) {
    const auto [name, prompt] = Arguments(context, 7);
    const std::string answer = context.runner.view().inputText("Please provide...", prompt);
    context.variables.SetTextVariable(name, answer);
}

void Title(CommandContext& context) { context.runner.view().setMainCaption(Arguments(context, 6).first); }

// Text that is no number leaves the window where it is, and a failure is swallowed without
// touching LastSuccess, so the script goes on.
void WinTop(CommandContext& context) {
    try {
        if (auto top = TryStrToInt(Arguments(context, 7).first)) context.runner.view().setMainTop(*top);
    } catch (...) {
    }
}

void WinLeft(CommandContext& context) {
    try {
        if (auto left = TryStrToInt(Arguments(context, 8).first)) context.runner.view().setMainLeft(*left);
    } catch (...) {
    }
}

// Unlike HideApp, this leaves HideFormByScript as it was.
void Silent(CommandContext& context) {
    context.runner.view().minimizeApplication();
    context.runner.pump().processPass();
    context.log.WriteLog("   ---> SILENT: Minimized application to taskbar");
}

void Restore(CommandContext& context) {
    context.runner.view().restoreApplication();
    context.runner.pump().processPass();
    context.log.WriteLog("   ---> RESTORE: Restored application From taskbar");
}

void HideApp(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    runner.view().minimizeApplication();
    // Set before the hide and the pump pass, so that whatever runs during them already finds the
    // flag true; ShowApp clears it before restoring for the same reason.
    context.state.HideFormByScript = true;
    runner.view().hideApplication();
    runner.pump().processPass();
    context.log.WriteLog("   ---> HIDEAPP: Hiding application from taskbar");
}

void ShowApp(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    context.state.HideFormByScript = false;
    runner.view().restoreApplication();
    runner.pump().processPass();
    runner.pump().processPass();
    context.log.WriteLog("   ---> SHOWAPP: Re-Showing application on taskbar");
}

}  // namespace

// The functions above are local to this file; other files can reach them only through these
// constants.
const CommandBody MessageBody = Message;
const CommandBody InputBody = Input;
const CommandBody TitleBody = Title;
const CommandBody WinTopBody = WinTop;
const CommandBody WinLeftBody = WinLeft;
const CommandBody SilentBody = Silent;
const CommandBody RestoreBody = Restore;
const CommandBody HideAppBody = HideApp;
const CommandBody ShowAppBody = ShowApp;

}  // namespace runner
