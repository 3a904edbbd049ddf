// "EVENTLOGINFORMATION", "EVENTLOGWARNING" and "EVENTLOGERROR" category text: one event of the
// script's source to the system log, after making sure the source is registered. These
// commands report their own failures and never reach the line loop's handler.
#include "platform/registry_store.h"
#include "platform/syslog_socket.h"
#include "platform/text.h"
#include "runner/commands/command_groups.h"
#include "runner/commands/keyword_arguments.h"
#include "runner/run/log_text.h"
#include "runner/run/script_runner.h"
#include "runner/script/arguments.h"
#include "runner/script/conversions.h"
#include "runner/system/event_log.h"

#include <filesystem>

namespace runner {

namespace {

// The message file a source is registered with: the runner itself.
std::string RunnerExecutable() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("halcrest") : path.string();
}

int EventKindOf(TScriptCommand code) {
    switch (code) {
        case cmdEventLogInformation: return TEventLog::kInformation;
        case cmdEventLogWarning: return TEventLog::kWarning;
        default: return TEventLog::kError;
    }
}

void WriteEventLog(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    const auto [categoryText, text] = SplitArguments(context.marked, ArgumentsPosition(context));
    const int category = TryStrToInt(platform::Trim(categoryText)).value_or(0);
    context.state.LastSuccess = true;
    try {
        platform::RegistryStore registry;
        TEventLog eventLog(runner.ScriptFileName, registry, platform::SyslogSocketPath());
        eventLog.InstallSource(RunnerExecutable());
        eventLog.WriteEvent(EventKindOf(context.code), static_cast<std::uint16_t>(category), text);
    } catch (const std::exception& error) {
        context.state.LastSuccess = false;
        if (context.state.ErrorDialogsOn)
            runner.view().showErrorBox(std::string("This user is unable to write to the NT's Eventlogs !\n\n") +
                                       "Returned problem text: " + error.what());
        else
            context.log.WriteLog("   ---> Error: This user can't write to NT's Eventlogs: " + LogText(error.what()));
    }
}

}  // namespace

const CommandBody WriteEventLogBody = WriteEventLog;

}  // namespace runner
