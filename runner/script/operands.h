#pragma once
// Condition operands, also the text side of "LET ": an operand word gives "True" or "False"
// (or a size), anything else gives itself. What the words read from the run, the file system
// and the FTP client comes through an OperandHost.
#include "runner/script/marked_line.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace runner {

enum TOperandKind { okBoolean = 0, okText = 1, okInteger = 2 };

struct TOperand {
    TOperandKind kind;
    std::string value;
    bool operator==(const TOperand&) const = default;
};

class OperandHost {
public:
    virtual ~OperandHost() = default;
    virtual bool LastSuccess() const = 0;
    // The text variable "HOST" is a dotted IPv4 address or a name that resolves.
    virtual bool HostAvailable() = 0;
    virtual bool Connected() = 0;
    // The names come unquoted; the host qualifies local names and logs as the helpers do. A local
    // name keeps the origin of each byte, so that a listed name in it stays one name.
    virtual bool LocalFileExists(const MarkedLine& name) = 0;
    virtual std::int64_t LocalFileSize(const MarkedLine& name) = 0;
    virtual bool RemoteFileExists(const std::string& name) = 0;
    virtual std::int64_t RemoteFileSize(const std::string& name) = 0;
};

// An optional "not " first (negating only the words' True and False), then an operand word at
// the start, in any case, as a whole word (the words without "(" end the operand or stand
// before a blank or a relation); anything else is the operand unquoted: okInteger when it converts to
// an integer (64 bits, as file sizes need), otherwise okText. In a marked operand, "not ", the
// words and their ")" count only in the script's own text: a listed name is always itself.
TOperand EvaluateOperand(std::string_view text, OperandHost& host);
TOperand EvaluateOperand(const MarkedLine& text, OperandHost& host);
// The text "LET " stores: the operand's value, evaluated now, with the origin of each byte kept
// for an operand that is no word (a listed name stays a listed name).
MarkedLine OperandValue(const MarkedLine& text, OperandHost& host);

}  // namespace runner
