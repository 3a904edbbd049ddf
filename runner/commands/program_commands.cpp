// "LOCAL-EXEC " and "LOCAL-EXECANDWAIT ": Process1 starts the program on its worker thread and
// tells at once whether it started; one that could not start fails the command, so a script
// never goes on as if it had run. The waiting form polls the finished flag every 500 ms through
// the event pump, so Cancel, SIGINT and SIGTERM still end the wait. The exit code of a program
// that started is not the script's business.
#include "runner/commands/command_groups.h"
#include "runner/commands/local_command_support.h"
#include "runner/run/run_wait.h"
#include "runner/run/script_runner.h"
#include "runner/script/arguments.h"

#include <exception>

namespace runner {

namespace {

constexpr platform::Millis kFinishedPoll{500};

void StartProgram(CommandContext& context, std::size_t position, bool wait) {
    ScriptRunner& runner = context.runner;
    // A listed name in the command line names a local file for the program: it stays one name,
    // in one argument, and is never an option.
    const auto qualified = CommandLineArgument(context, position);
    if (!qualified) return;
    const std::string& commandLine = *qualified;
    try {
        LocalPrograms& programs = runner.Programs;
        programs.Process1.Command = commandLine;
        programs.Process1.Wait = wait;
        programs.ClearProcessFinished();
        programs.Process1.Execute();
        runner.pump().processPass();
        while (wait && !programs.ProcessFinished() && !WaitInterrupted(context.state, runner.pump())) runner.pump().waitPass(kFinishedPoll);
        context.log.WriteLog("   ---> Local Executed: " + commandLine);
        context.state.LastSuccess = true;
    } catch (const std::exception&) {
        context.state.LastSuccess = false;
        context.log.WriteLog("   ---> Local could not Execute: " + commandLine);
    }
}

void LocalExec(CommandContext& context) { StartProgram(context, 12, false); }
void LocalExecAndWait(CommandContext& context) { StartProgram(context, 19, true); }

}  // namespace

const CommandBody LocalExecBody = LocalExec;
const CommandBody LocalExecAndWaitBody = LocalExecAndWait;

}  // namespace runner
