#pragma once
// The errors of compiling an expression, and EBadName of SetVariable.
#include "runner/script/script_error.h"

#include <string>

namespace runner {

class EMathParserError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

// "Error parsing expression:" and the texts of the term that fits no form.
class ESyntaxError : public EMathParserError {
public:
    using EMathParserError::EMathParserError;
};
class EExpressionHasBlanks : public EMathParserError {
public:
    EExpressionHasBlanks() : EMathParserError("Expression has blanks") {}
};
class EExpressionTooComplex : public EMathParserError {
public:
    EExpressionTooComplex() : EMathParserError("Expression is too complex") {}
};
class ETooManyNestings : public EMathParserError {
public:
    ETooManyNestings() : EMathParserError("Expression contains too many nestings") {}
};
class EMissMatchingBracket : public EMathParserError {
public:
    EMissMatchingBracket() : EMathParserError("Missing brackets in expression") {}
};
// The message is the offending name, uppercase.
class EBadName : public EMathParserError {
public:
    using EMathParserError::EMathParserError;
};
class EParserInternalError : public EMathParserError {
public:
    EParserInternalError() : EMathParserError("TParser internal error") {}
};

}  // namespace runner
