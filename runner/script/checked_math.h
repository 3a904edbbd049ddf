#pragma once
// Checked floating-point steps shared by the evaluator's routines. Intermediate results are
// long double (the processor's extended precision on x86), and each result is rounded to a
// Double as it is stored into its cell: a result beyond the Double range raises EOverflow, a
// NaN raises EInvalidOp, and a result too small for a Double becomes 0 or a denormal value.
// Every conversion to an integer is range-checked first.
#include "runner/script/arithmetic_errors.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace runner::checked {

// Rounding a long double to a Double gives infinity from DBL_MAX plus half its ulp upward.
constexpr long double OverflowThreshold() {
    if constexpr (std::numeric_limits<long double>::digits > std::numeric_limits<double>::digits)
        return static_cast<long double>(DBL_MAX) + 0x1p970L;
    else
        return std::numeric_limits<long double>::infinity();
}

// The value stored into a cell.
inline double Store(long double result) {
    if (std::isnan(result)) throw EInvalidOp();
    if (!(std::fabs(result) < OverflowThreshold())) throw EOverflow();
    return static_cast<double>(result);
}

// Truncated toward zero to a 32-bit integer; EInvalidOp when it does not fit.
inline std::int32_t TruncInt32(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) throw EInvalidOp();
    return static_cast<std::int32_t>(value);
}

// Rounded to the nearest 32-bit integer, halves to the even one; EInvalidOp when it does not fit.
inline std::int32_t RoundInt32(double value) {
    if (!(std::fabs(value) < 4294967296.0)) throw EInvalidOp();
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) throw EInvalidOp();
    return static_cast<std::int32_t>(whole);
}

// base raised to a whole exponent by repeated squaring over its absolute value (1 for 0);
// for a negative exponent 1 divided by that power.
inline double IntPower(double base, std::int32_t exponent) {
    std::uint32_t n = exponent < 0 ? 0u - static_cast<std::uint32_t>(exponent)
                                   : static_cast<std::uint32_t>(exponent);
    long double result = 1;
    long double square = base;
    while (n != 0) {
        if (n & 1u) result *= square;
        n >>= 1;
        if (n != 0) square *= square;
    }
    if (std::isinf(result)) throw EOverflow();
    if (exponent < 0) {
        if (result == 0) throw EZeroDivide();
        result = 1 / result;
    }
    return Store(result);
}

// The natural logarithm's domain: EZeroDivide for 0, EInvalidOp below it.
inline long double Ln(double x) {
    if (x == 0) throw EZeroDivide();
    if (!(x > 0)) throw EInvalidOp();
    return std::log(static_cast<long double>(x));
}

}  // namespace runner::checked
