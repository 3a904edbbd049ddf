#pragma once
// A compiled expression: a flat list of operations whose operands and results are 8-byte
// cells. Variables are bound by their cells, so the list never needs recompiling when a
// variable changes; running it does no text work and no allocation.
#include <cstdint>
#include <vector>

namespace runner {

// The kind of a term of an expression and of its operation (codes 0-15).
enum class OperationToken : std::uint8_t {
    Variable, Constant, Negation, Sum, Difference, Product, Quotient, Remainder, IntQuotient,
    IntPower, RealPower, Square, Cube, FourthPower, FunctionOne, FunctionTwo,
};

// Computes a result from the operand values x and y (y unused by one-operand routines);
// `randSeed` is the state of RND's generator. Raises the arithmetic errors.
using OperationRoutine = double (*)(double x, double y, std::uint32_t& randSeed);

struct Operation {
    const double* Arg1;
    const double* Arg2;  // a zero cell for one-operand operations
    double* Dest;
    OperationRoutine Routine;
    OperationToken Token;
};

struct CompiledExpression {
    std::vector<Operation> Operations;  // in running order: deepest level first
    std::vector<double> Cells;          // the cells of constants and results
    const double* Result = nullptr;     // the expression's value; nullptr when none is compiled

    void Clear() {
        Operations.clear();
        Cells.clear();
        Result = nullptr;
    }
};

}  // namespace runner
