#pragma once
// TParser: the runner's numeric variables and its expression evaluator (the runner window's
// `Numbers`). SetExpression compiles a text once into a flat list of operations on 8-byte
// cells; Value runs that list, so a LET line costs one compilation and one cheap run.
//
//   TParser numbers;
//   numbers.OnParserError = [&](TParser&, const ScriptError& e) { log(NumbersParserErrorLine(e)); };
//   numbers.SetVariable("COUNT", 0);                        // NUMVARIABLE COUNT
//   numbers.SetExpression(TParser::StripBlanks("count * 2 + 1"));   // LET COUNT = count * 2 + 1
//   numbers.SetVariable("COUNT", numbers.Value());
//   FloatToStr(numbers.GetVariable("COUNT"));               // %%COUNT%%  (number_format.h)
//
// Names are compared in upper case (ASCII letters). Compilation errors (EMathParserError, or
// EOverflow/EInvalidOp from a literal or a constant exponent) go to OnParserError when it is
// set and are raised otherwise; after one, Value() is 0. Value() raises the arithmetic errors
// of arithmetic_errors.h; SetVariable raises EBadName for a name that is no identifier.
#include "runner/script/arithmetic_errors.h"
#include "runner/script/parser_compiler.h"
#include "runner/script/parser_errors.h"
#include "runner/script/parser_program.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

class TParser {
public:
    using ParserExceptionEvent = std::function<void(TParser& sender, const ScriptError& error)>;

    // Built-in variables A, B, C, D, E, X, Y, T (all 0) and the built-in functions.
    TParser();
    ~TParser();
    TParser(const TParser&) = delete;
    TParser& operator=(const TParser&) = delete;

    // Compiles `text` (also when it equals the last one); an empty text compiles to nothing.
    void SetExpression(std::string_view text);
    // The text exactly as last set.
    const std::string& Expression() const { return expression_; }
    // Runs the compiled operations: 0 when nothing is compiled.
    double Value();

    // Stores `value` into the variable, creating it first when the table has no such name.
    void SetVariable(std::string_view name, double value);
    // The variable's value, or 0 when there is no such variable.
    double GetVariable(std::string_view name) const;
    // Removes every variable (built-ins included) and sets an empty expression.
    void ClearVariables();
    // Drops the compiled operations; Value() is 0 until the next SetExpression.
    void FreeExpression();

    // `text` with every blank (character 32) deleted.
    static std::string StripBlanks(std::string_view text);

    // The tokens of the compiled operations in running order; a single variable or constant
    // is one do-nothing Variable operation. For tests.
    std::vector<OperationToken> OperationTokens() const;

    bool DotNumberFormat = true;    // literals use "."; otherwise DecimalSeparator
    char DecimalSeparator = '.';    // the locale's; literals use it only without DotNumberFormat
    std::uint32_t RandSeed = 0;     // RND's generator state; never seeded by the runner
    ParserExceptionEvent OnParserError;

private:
    double builtins_[8] = {};  // the cells of A, B, C, D, E, X, Y, T
    VariableTable variables_;
    std::string expression_;
    CompiledExpression compiled_;
    ExpressionCompiler compiler_;
};

// The runner's log line for a compilation error handed to OnParserError.
std::string NumbersParserErrorLine(const ScriptError& error);

}  // namespace runner
