#pragma once
// Compiles the text of an expression into a CompiledExpression for TParser.
#include "runner/script/parser_program.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace runner {

// A numeric variable: its cell is a field of the parser (the eight one-letter built-ins) or
// `Own`, which lives in the table's node and so never moves.
struct NumericVariable {
    double* Cell = nullptr;
    double Own = 0;
};
// Uppercase names to variables, sorted.
using VariableTable = std::map<std::string, NumericVariable, std::less<>>;

struct NumberSyntax {
    bool DotFormat = true;          // "." always; otherwise the locale's form
    char DecimalSeparator = '.';    // the locale's separator
};

// Keeps its working memory between compilations, so compiling a short expression again and
// again allocates nothing once the buffers have grown.
class ExpressionCompiler {
public:
    ExpressionCompiler();
    ~ExpressionCompiler();
    ExpressionCompiler(const ExpressionCompiler&) = delete;
    ExpressionCompiler& operator=(const ExpressionCompiler&) = delete;

    // Compiles the non-empty `text` into `out`, or raises the compilation's error (an
    // EMathParserError, or EOverflow/EInvalidOp from a literal) and leaves `out` cleared.
    void Compile(std::string_view text, const VariableTable& variables, NumberSyntax syntax,
                 CompiledExpression& out);

private:
    class Work;
    std::unique_ptr<Work> work_;
};

}  // namespace runner
