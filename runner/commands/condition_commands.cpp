// "IF " condition, "ELSE" and "GOTO " label: they only say where the run goes on; the line
// loop then continues after the line they return.
#include "runner/commands/command_groups.h"
#include "runner/commands/run_operands.h"
#include "runner/script/arguments.h"
#include "runner/script/blocks.h"
#include "runner/script/conditions.h"

namespace runner {

namespace {

void If(CommandContext& context) {
    RunOperands operands(context);
    if (!EvaluateCondition(context.marked, 4, operands))
        context.index = SkipToElseOrEndIf(context.lines, context.index);
}

// Reached only at the end of a true branch.
void Else(CommandContext& context) { context.index = SkipToEndIf(context.lines, context.index); }

void Goto(CommandContext& context) {
    const int label = FindLabel(context.lines, SplitArguments(context.marked, 6).first);
    if (label >= 0) context.index = label;
}

}  // namespace

const CommandBody IfBody = If;
const CommandBody ElseBody = Else;
const CommandBody GotoBody = Goto;

}  // namespace runner
