// "WAITSECONDS " waits while the window stays responsive (Cancel ends the wait); "SLEEP"
// blocks without processing messages, but SIGINT and SIGTERM end it; "BEEP" sounds the bell.
// None lets a failure out.
#include "platform/cancel_signals.h"
#include "runner/commands/command_groups.h"
#include "runner/run/script_runner.h"
#include "runner/script/arguments.h"
#include "runner/script/conversions.h"

namespace runner {

namespace {

std::string FirstArgument(const CommandContext& context, std::size_t position) {
    return SplitArguments(context.marked, position).first;
}

void WaitSeconds(CommandContext& context) {
    try {
        const std::string seconds = FirstArgument(context, 13);
        context.log.WriteLog("   ---> Waiting " + seconds + " seconds...");
        context.runner.PauseSeconds(TryStrToInt(seconds).value_or(0));
    } catch (...) {
    }
}

void Sleep(CommandContext& context) {
    try {
        const int ms = TryStrToInt(FirstArgument(context, 6)).value_or(0);
        if (ms > 0) context.runner.pump().time().sleepUnlessReadable(platform::Millis(ms), platform::CancelSignalFd());
    } catch (...) {
    }
}

// The bell has no pitch on Linux: the frequency argument changes nothing.
void Beep(CommandContext& context) {
    try {
        context.runner.view().beep();
    } catch (...) {
    }
}

}  // namespace

const CommandBody WaitSecondsBody = WaitSeconds;
const CommandBody SleepBody = Sleep;
const CommandBody BeepBody = Beep;

}  // namespace runner
