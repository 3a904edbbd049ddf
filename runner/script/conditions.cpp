#include "runner/script/conditions.h"

#include "platform/text.h"
#include "runner/script/conversions.h"
#include "runner/script/script_error.h"

#include <optional>

namespace runner {

namespace {

struct Operator {
    std::string_view text;
    TRelation relation;
};

constexpr Operator kOperators[] = {{"!=", relNotEqual}, {"<=", relLessEqual}, {">=", relGreaterEqual},
                                   {"=", relEqual},     {"<", relLess},       {">", relGreater}};

std::string WithoutThen(std::string_view text) {
    std::string condition = platform::Trim(text);
    if (condition.size() >= 5 && platform::LowerCase(condition.substr(condition.size() - 5)) == " then")
        condition = platform::Trim(condition.substr(0, condition.size() - 4));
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
    const std::string condition = WithoutThen(text);
    TRelation relation = relEqual;
    std::string leftText = condition;
    std::optional<std::string> rightText;
    for (const Operator& op : kOperators) {
        const std::size_t at = condition.find(op.text);
        if (at == std::string::npos) continue;
        relation = op.relation;
        leftText = platform::Trim(condition.substr(0, at));
        rightText = platform::Trim(condition.substr(at + op.text.size()));
        break;
    }

    const TOperand left = EvaluateOperand(leftText, host);
    std::optional<TOperand> right;
    if (rightText) right = EvaluateOperand(*rightText, host);
    if (right && right->kind != left.kind)
        throw ScriptError("Error in \"IF\" expression evaluation: Value types mismatch...");

    const std::string rightValue = right ? right->value : std::string();
    switch (left.kind) {
        case okBoolean: return left.value == "True" && (!right || left.value == rightValue);
        case okText: return Holds(relation, left.value, rightValue);
        case okInteger: return Holds(relation, StrToInt64(left.value), StrToInt64(rightValue));
    }
    return false;
}

}  // namespace runner
