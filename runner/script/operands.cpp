#include "runner/script/operands.h"

#include "platform/text.h"
#include "runner/script/arguments.h"
#include "runner/script/conversions.h"

namespace runner {

namespace {

std::string TrueOrFalse(bool value) { return value ? "True" : "False"; }

struct OperandWord {
    std::string_view word;
    TOperand (*evaluate)(const MarkedLine& name, OperandHost& host);
};

TOperand Boolean(bool value) { return {okBoolean, TrueOrFalse(value)}; }
TOperand Size(std::int64_t value) { return {okInteger, std::to_string(value)}; }

// The words that end in "(" take the name up to the first ")" (or the operand's end).
const OperandWord kOperandWords[] = {
    {"ipavailable", [](const MarkedLine&, OperandHost& host) { return Boolean(host.HostAvailable()); }},
    {"hostavailable", [](const MarkedLine&, OperandHost& host) { return Boolean(host.HostAvailable()); }},
    {"success", [](const MarkedLine&, OperandHost& host) { return Boolean(host.LastSuccess()); }},
    // The event log commands work here, as on the Windows NT family.
    {"winnt", [](const MarkedLine&, OperandHost&) { return Boolean(true); }},
    {"connected", [](const MarkedLine&, OperandHost& host) { return Boolean(host.Connected()); }},
    {"local-exists(", [](const MarkedLine& name, OperandHost& host) { return Boolean(host.LocalFileExists(name)); }},
    {"remote-exists(", [](const MarkedLine& name, OperandHost& host) { return Boolean(host.RemoteFileExists(name.text())); }},
    {"local-filesize(", [](const MarkedLine& name, OperandHost& host) { return Size(host.LocalFileSize(name)); }},
    {"remote-filesize(", [](const MarkedLine& name, OperandHost& host) { return Size(host.RemoteFileSize(name.text())); }},
};

bool StartsWithOwnWord(const MarkedLine& operand, std::string_view word) {
    return platform::StartsWithText(operand.text(), word) && !operand.HoldsOutside(0, word.size());
}

// A word without "(" is whole when the operand ends after it or a blank or a relation of the
// script's own text follows: "successfully" is text, not "success".
bool EndsAtWordBoundary(const MarkedLine& operand, std::size_t end) {
    const std::string& text = operand.text();
    if (end >= text.size() || static_cast<unsigned char>(text[end]) <= ' ') return true;
    const std::string_view rest = std::string_view(text).substr(end);
    const std::size_t width = rest.starts_with("!=") ? 2 : rest.find_first_of("<>=") == 0 ? 1 : 0;
    return width > 0 && !operand.HoldsOutside(end, end + width);
}

bool StartsWithOperandWord(const MarkedLine& operand, std::string_view word) {
    return StartsWithOwnWord(operand, word) && (word.ends_with("(") || EndsAtWordBoundary(operand, word.size()));
}

MarkedLine NameInParentheses(const MarkedLine& operand, std::string_view word) {
    if (!word.ends_with("(")) return {};
    const MarkedLine rest = operand.Substr(word.size());
    return UnquoteArgument(rest.Substr(0, rest.Find(")")), 1);
}

// The operand's kind and its value with the origin of each byte: a word's result is the
// runner's own text (True, False, a size), anything else keeps the marks of the operand.
struct MarkedOperand {
    TOperandKind kind;
    MarkedLine value;
};

MarkedOperand Evaluate(const MarkedLine& text, OperandHost& host) {
    MarkedLine operand = text.Trimmed();
    const bool negated = StartsWithOwnWord(operand, "not ");
    if (negated) operand = operand.Substr(4).Trimmed();
    for (const OperandWord& word : kOperandWords) {
        if (!StartsWithOperandWord(operand, word.word)) continue;
        TOperand result = word.evaluate(NameInParentheses(operand, word.word), host);
        if (negated && result.kind == okBoolean) result.value = TrueOrFalse(result.value != "True");
        return {result.kind, MarkedLine(std::move(result.value))};
    }
    MarkedLine value = operand.HoldsOutside() ? UnquoteArgument(operand, 1) : MarkedLine(UnquoteArgument(operand.text()));
    const TOperandKind kind = TryStrToInt64(value.text()) ? okInteger : okText;
    return {kind, std::move(value)};
}

}  // namespace

TOperand EvaluateOperand(std::string_view text, OperandHost& host) {
    return EvaluateOperand(MarkedLine(std::string(text)), host);
}

TOperand EvaluateOperand(const MarkedLine& text, OperandHost& host) {
    MarkedOperand operand = Evaluate(text, host);
    return {operand.kind, operand.value.text()};
}

MarkedLine OperandValue(const MarkedLine& text, OperandHost& host) { return Evaluate(text, host).value; }

}  // namespace runner
