// "NUMVARIABLE" name: declares a numeric variable with the value 0.
// "LET " name "=" value: a numeric variable gets the value of the expression, any other name
// the text of the value as a condition operand, evaluated now ("success" gives "True" or "False",
// "remote-filesize(" of a listed name the size it has now). A value that is no operand word keeps
// the origin of each of its bytes: a listed name copied stays a listed name.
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
    const std::size_t equals = context.marked.Find("=");
    if (equals == MarkedLine::npos) return;
    const MarkedLine marked = UnquoteArgument(context.marked, equals + 2);
    const std::string& value = marked.text();
    const std::string& line = context.line;
    const std::string name = platform::UpperCase(platform::Trim(platform::Trim(line.substr(0, equals)).substr(3)));
    TScriptVariables& variables = context.variables;
    if (const std::string* numeric = variables.NumericName(name)) {
        TParser& numbers = variables.numbers();
        numbers.SetExpression(TParser::StripBlanks(value));
        numbers.SetVariable(*numeric, numbers.Value());
        return;
    }
    RunOperands operands(context);
    variables.SetMarkedVariable(name, OperandValue(marked, operands));
}

}  // namespace

const CommandBody NumVariableBody = NumVariable;
const CommandBody LetBody = Let;

}  // namespace runner
