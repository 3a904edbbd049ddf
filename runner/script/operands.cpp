#include "runner/script/operands.h"

#include "platform/text.h"
#include "runner/script/arguments.h"
#include "runner/script/conversions.h"

namespace runner {

namespace {

std::string TrueOrFalse(bool value) { return value ? "True" : "False"; }

struct OperandWord {
    std::string_view word;
    TOperand (*evaluate)(std::string_view operand, const OperandHost& host);
};

const OperandWord kOperandWords[] = {
    {"success", [](std::string_view, const OperandHost& host) { return TOperand{okBoolean, TrueOrFalse(host.LastSuccess())}; }},
    // The event log commands work here, as on the Windows NT family.
    {"winnt", [](std::string_view, const OperandHost&) { return TOperand{okBoolean, "True"}; }},
};

}  // namespace

TOperand EvaluateOperand(std::string_view text, const OperandHost& host) {
    std::string operand = platform::Trim(text);
    const bool negated = platform::StartsWithText(operand, "not ");
    if (negated) operand = platform::Trim(operand.substr(4));
    for (const OperandWord& word : kOperandWords) {
        if (!platform::StartsWithText(operand, word.word)) continue;
        TOperand result = word.evaluate(operand, host);
        if (negated && result.kind == okBoolean) result.value = TrueOrFalse(result.value != "True");
        return result;
    }
    std::string value = UnquoteArgument(operand);
    const TOperandKind kind = TryStrToInt(value) ? okInteger : okText;
    return {kind, std::move(value)};
}

}  // namespace runner
