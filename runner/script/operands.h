#pragma once
// Condition operands, also the text side of "LET ": an operand word gives "True" or "False"
// (or a size), anything else gives itself. The words that need the file system or the FTP
// client come with their commands, as rows of the table in operands.cpp.
#include <string>
#include <string_view>

namespace runner {

enum TOperandKind { okBoolean = 0, okText = 1, okInteger = 2 };

struct TOperand {
    TOperandKind kind;
    std::string value;
    bool operator==(const TOperand&) const = default;
};

// What the operand words read from the run.
class OperandHost {
public:
    virtual ~OperandHost() = default;
    virtual bool LastSuccess() const = 0;
};

// An optional "not " first (negating only the words' True and False), then an operand word at
// the start, in any case; anything else is the operand unquoted: okInteger when it converts to
// a 32-bit integer, otherwise okText.
TOperand EvaluateOperand(std::string_view text, const OperandHost& host);

}  // namespace runner
