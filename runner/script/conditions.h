#pragma once
// The condition of an "IF " line: one operand, or two with a relation between them.
#include "runner/script/operands.h"

#include <string_view>

namespace runner {

enum TRelation {
    relEqual = 0,
    relNotEqual = 1,
    relLess = 2,
    relGreater = 3,
    relLessEqual = 4,
    relGreaterEqual = 5
};

// A trailing " then" is dropped. The relation is the first of "!=", "<=", ">=", "=", "<", ">"
// found anywhere in the text, tested in that order. Operands of different kinds raise
// ScriptError; integer operands that do not convert raise ConversionError. In a marked line, from
// the 1-based position on, " then" and the relation count only in the script's own text.
bool EvaluateCondition(std::string_view text, OperandHost& host);
bool EvaluateCondition(const MarkedLine& line, std::size_t position, OperandHost& host);

}  // namespace runner
