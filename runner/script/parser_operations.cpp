// The operator routines of compiled expressions.
#include "runner/script/parser_operations.h"

#include "runner/script/checked_math.h"

namespace runner {

namespace {

using checked::Store;

double Negate(double x, double, std::uint32_t&) { return Store(-static_cast<long double>(x)); }
// Widening one operand makes the whole operation run in long double, so the narrowing to double is
// left to Store. Subtract, Multiply and Divide do the same.
double Add(double x, double y, std::uint32_t&) { return Store(static_cast<long double>(x) + y); }
double Subtract(double x, double y, std::uint32_t&) { return Store(static_cast<long double>(x) - y); }
double Multiply(double x, double y, std::uint32_t&) { return Store(static_cast<long double>(x) * y); }

double Divide(double x, double y, std::uint32_t&) {
    if (y == 0) {
        // 0 / 0 and NaN / 0 have no value and raise EInvalidOp; any other x over zero, infinities
        // included, raises EZeroDivide. A divisor of -0 also counts as zero.
        if (x == 0 || std::isnan(x)) throw EInvalidOp();
        throw EZeroDivide();
    }
    return Store(static_cast<long double>(x) / y);
}

// MOD and DIV work on 32-bit integers; 64 bits hold -2147483648 DIV -1.
double Remainder(double x, double y, std::uint32_t&) {
    const std::int64_t a = checked::TruncInt32(x);
    const std::int64_t b = checked::TruncInt32(y);
    // The test follows the truncation, so a divisor of 0.5 raises too. The remainder takes the
    // dividend's sign: -7.9 MOD 2 is -7 % 2 = -1.
    if (b == 0) throw EDivByZero();
    return static_cast<double>(a % b);
}

double IntQuotient(double x, double y, std::uint32_t&) {
    const std::int64_t a = checked::TruncInt32(x);
    const std::int64_t b = checked::TruncInt32(y);
    if (b == 0) throw EDivByZero();
    // Rounds toward zero: -7.5 DIV 2 is -7 / 2 = -3.
    return static_cast<double>(a / b);
}

// The exponent loses its fraction first: 3.9 counts as 3.
double IntPower(double x, double y, std::uint32_t&) { return checked::IntPower(x, checked::TruncInt32(y)); }

double RealPower(double x, double y, std::uint32_t&) {
    // Tested first, so 0 to the power 0 is 1, and so is NaN to the power 0.
    if (y == 0) return 1;
    if (x == 0 && y > 0) return 0;
    // Whole exponents avoid the logarithm, so negative bases work: -2 to the power 3 goes to
    // IntPower, while 2 to the power 0.5 is exp(0.5 * ln 2) = 1.4142. The bound keeps the cast
    // within 32 bits.
    if (std::trunc(y) == y && std::fabs(y) <= 2147483647.0)
        return checked::IntPower(x, static_cast<std::int32_t>(y));
    return Store(std::exp(y * checked::Ln(x)));
}

double Square(double x, double, std::uint32_t&) { return Store(static_cast<long double>(x) * x); }
double Cube(double x, double, std::uint32_t&) { return Store(static_cast<long double>(x) * x * x); }

double FourthPower(double x, double, std::uint32_t&) {
    // The square stays in long double, so narrowing to double happens just once, at the end.
    const long double square = static_cast<long double>(x) * x;
    return Store(square * square);
}

}  // namespace

// Gives nullptr for variables, constants and the two function tokens; function routines are found
// by name with FindFunctionOne and FindFunctionTwo.
OperationRoutine OperatorRoutine(OperationToken token) {
    switch (token) {
        case OperationToken::Negation: return Negate;
        case OperationToken::Sum: return Add;
        case OperationToken::Difference: return Subtract;
        case OperationToken::Product: return Multiply;
        case OperationToken::Quotient: return Divide;
        case OperationToken::Remainder: return Remainder;
        case OperationToken::IntQuotient: return IntQuotient;
        case OperationToken::IntPower: return IntPower;
        case OperationToken::RealPower: return RealPower;
        case OperationToken::Square: return Square;
        case OperationToken::Cube: return Cube;
        case OperationToken::FourthPower: return FourthPower;
        default: return nullptr;
    }
}

}  // namespace runner
