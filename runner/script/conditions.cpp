/*
 * Decides whether a condition holds. The text loses its closing " then", is cut in two at the
 * relation, and each side is evaluated through the host into an operand with a kind; the kind they
 * share then selects how their values, which are kept as text, are compared.
 */
#include "runner/script/conditions.h"

#include "platform/text.h"
#include "runner/script/arguments.h"
#include "runner/script/conversions.h"
#include "runner/script/script_error.h"

#include <optional>

namespace runner {

namespace {

struct Operator {
    std::string_view text;
    TRelation relation;
};

// The two-character relations must come first: in "a<=b" a search for "=" would also succeed and
// leave "a<" as the left operand.
constexpr Operator kOperators[] = {{"!=", relNotEqual}, {"<=", relLessEqual}, {">=", relGreaterEqual},
                                   {"=", relEqual},     {"<", relLess},       {">", relGreater}};

// For "x = 1 then", 10 characters, the tail is tested from offset 5 and the first 6 are kept, then
// trimmed to "x = 1". The blank is part of the test, so a word that merely ends in "then" stays
// whole.
MarkedLine WithoutThen(MarkedLine condition) {
    const std::size_t size = condition.size();
    if (size >= 5 && platform::SameText(condition.text().substr(size - 5), " then") && !condition.HoldsOutside(size - 5))
        condition = condition.Substr(0, size - 4).Trimmed();
    return condition;
}

template <typename T>
bool Holds(TRelation relation, const T& left, const T& right) {
    switch (relation) {
        case relEqual: return left == right;
        case relNotEqual: return left != right;
        case relLess: return left < right;
        case relGreater: return left > right;
        case relLessEqual: return left <= right;
        case relGreaterEqual: return left >= right;
    }
    return false;
}

}  // namespace

bool EvaluateCondition(std::string_view text, OperandHost& host) {
    return EvaluateCondition(MarkedLine(std::string(text)), 1, host);
}

bool EvaluateCondition(const MarkedLine& line, std::size_t position, OperandHost& host) {
    const MarkedLine condition = WithoutThen(ArgumentText(line, position));
    const Operator* relation = nullptr;
    std::size_t at = MarkedLine::npos;
    for (const Operator& op : kOperators)
        if ((at = condition.Find(op.text)) != MarkedLine::npos) {
            relation = &op;
            break;
        }

    // Each operand is trimmed where it is evaluated.
    const TOperand left = EvaluateOperand(relation ? condition.Substr(0, at) : condition, host);
    std::optional<TOperand> right;
    if (relation) right = EvaluateOperand(condition.Substr(at + relation->text.size()), host);
    // Checked before any comparison, so that the kind of the left operand can stand for both
    // below.
    if (right && right->kind != left.kind)
        throw ScriptError("Error in \"IF\" expression evaluation: Value types mismatch...");

    // A missing right operand counts as empty text: a lone text holds only when it is empty, and a
    // lone integer raises ConversionError, as empty text is no integer.
    const std::string rightValue = right ? right->value : std::string();
    switch (left.kind) {
        case okBoolean: return left.value == "True" && (!right || left.value == rightValue);
        case okText: return Holds(relation ? relation->relation : relEqual, left.value, rightValue);
        // Compared as numbers, since as text "10" would come before "9".
        case okInteger:
            return Holds(relation ? relation->relation : relEqual, StrToInt64(left.value), StrToInt64(rightValue));
    }
    return false;
}

}  // namespace runner
