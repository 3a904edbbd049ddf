#pragma once
// A number as the class library's general float format writes it with 15 significant digits:
// what "%%" + name + "%%" of a numeric variable turns into.
#include <string>

namespace runner {

// Rounded to 15 significant digits, trailing zeros dropped; fixed notation for 0 and for
// magnitudes from 0.0001 up to below 10^15 (after rounding), otherwise mantissa, "E" and the
// exponent with a "-" only when it is negative: 3, 2.5, 0.0001, 1E-5, 1E15, -1.5E-7.
std::string FloatToStr(double value, char decimalSeparator = '.');

}  // namespace runner
