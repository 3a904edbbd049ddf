// "NUMVARIABLE" name: declares a numeric variable with the value 0.
// "LET " name "=" value: a numeric variable gets the value of the expression, any other name
// the text of the value as a condition operand ("success" gives "True" or "False"). A value that
// holds outside text (a listed name, a server's reply) is copied as it is and stays outside.
#include "platform/text.h"
#include "runner/commands/command_groups.h"
#include "runner/commands/run_operands.h"
#include "runner/script/arguments.h"
#include "runner/script/text_variables.h"

namespace runner {

namespace {

void NumVariable(CommandContext& context) {
    context.variables.DeclareNumericVariable(platform::Trim(context.line.substr(11)), 0);
}

void Let(CommandContext& context) {
    const std::string& line = context.line;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) return;
    const std::string value = UnquoteArgument(line.substr(equals + 1));
    const std::string name = platform::UpperCase(platform::Trim(platform::Trim(line.substr(0, equals)).substr(3)));
    TScriptVariables& variables = context.variables;
    if (variables.IsNumericVariable(name)) {
        TParser& numbers = variables.numbers();
        numbers.SetExpression(TParser::StripBlanks(value));
        numbers.SetVariable(name, numbers.Value());
        return;
    }
    if (context.marked.HoldsOutside(equals + 1)) {
        variables.SetOutsideVariable(name, value);
        return;
    }
    RunOperands operands(context);
    variables.SetTextVariable(name, EvaluateOperand(value, operands).value);
}

}  // namespace

const CommandBody NumVariableBody = NumVariable;
const CommandBody LetBody = Let;

}  // namespace runner
