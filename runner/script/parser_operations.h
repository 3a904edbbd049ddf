#pragma once
// The routines of the evaluator's operators and built-in functions. Each checks its operands
// and result and raises the class library's arithmetic errors (EZeroDivide, EInvalidOp,
// EOverflow, EDivByZero) where the processor would have trapped; nothing enables traps.
#include "runner/script/parser_program.h"

#include <string_view>

namespace runner {

// The routine of an operator token (Negation to FourthPower).
OperationRoutine OperatorRoutine(OperationToken token);

// The built-in functions by name (uppercase); nullptr when there is none.
OperationRoutine FindFunctionOne(std::string_view name);  // TAN, SIN, ... RND
OperationRoutine FindFunctionTwo(std::string_view name);  // MAX, MIN

// The next number of RND's generator, 0 <= r < 1 (linear congruential, 32-bit state).
double NextRandom(std::uint32_t& randSeed);

}  // namespace runner
