// The line loop: prepare each line, find its command, echo it, run its body, and apply the
// command-level error rule.
#include "platform/cancel_signals.h"
#include "platform/text.h"
#include "runner/commands/command_context.h"
#include "runner/commands/interpreter.h"
#include "runner/run/log_text.h"
#include "runner/run/script_runner.h"
#include "runner/script/blocks.h"
#include "runner/script/echo.h"
#include "runner/script/line_preparation.h"

namespace runner {

namespace {

MarkedLine PrepareLine(ScriptRunner& runner, std::string line) {
    const LineEnvironment environment{runner.Variables, [&runner](const std::string& text) { runner.Log.WriteLog(text); },
                                      platform::LocalDateTime::Now};
    return PrepareLine(std::move(line), environment);
}

void RunLineSteps(ScriptRunner& runner, std::vector<std::string>& lines, int& index, std::string line) {
    const MarkedLine marked = PrepareLine(runner, std::move(line));
    const std::string& prepared = marked.text();
    const TScriptCommand code = MatchCommand(prepared);
    if (auto echo = EchoLine(code, prepared)) runner.Log.WriteLog(*echo);
    if (CommandBody body = FindCommandBody(code)) {
        CommandContext context{runner,       runner.Log,       runner.State,     runner.Session,
                               runner.Variables, runner.Mail, runner.ZipFileList, runner.TextFiles,
                               runner.ScriptWindows, runner.LocalDirectory, lines, index, prepared, code, marked};
        body(context);
    }
}

void RunLine(ScriptRunner& runner, std::vector<std::string>& lines, int& index) {
    std::string line = platform::Trim(lines[index]);
    if (!IsAllParamsLine(line)) {
        RunLineSteps(runner, lines, index, std::move(line));
        return;
    }
    const std::string lineTemplate = AllParamsTemplate(line);
    const int count = AllParamsCount(runner.Variables);
    for (int i = 1; i <= count; ++i)
        RunLineSteps(runner, lines, index, AllParamsRepetition(lineTemplate, i, runner.Variables));
}

// A condition that cannot be evaluated counts as false: when an "IF " line fails, in its
// preparation or in its condition, the run goes on after the block's ELSE or ENDIF, never in
// the block a guard was meant to keep shut. Nothing moves the index before an IF line fails.
void SkipFailedCondition(const std::vector<std::string>& lines, int& index) {
    if (index < static_cast<int>(lines.size()) && platform::StartsWithText(platform::TrimView(lines[index]), "IF "))
        index = SkipToElseOrEndIf(lines, index);
}

}  // namespace

void RunScriptLines(ScriptRunner& runner, const std::vector<std::string>& script) {
    std::vector<std::string> lines = script;

    int index = -1;
    do {
        runner.pump().processPass();
        if (platform::CancelSignalled()) runner.State.CancelRequested = true;
        if (runner.State.CancelRequested) return;
        ++index;
        if (index < static_cast<int>(lines.size())) {
            try {
                RunLine(runner, lines, index);
            } catch (const std::exception& error) {
                if (runner.State.ErrorDialogsOn) throw;
                runner.Log.WriteLog("   ---> Error: " + LogText(error.what()));
                SkipFailedCondition(lines, index);
            }
        }
    } while (index < static_cast<int>(lines.size()) - 1);
}

}  // namespace runner
