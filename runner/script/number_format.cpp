/*
 * Turns a double into text by having std::to_chars round it to scientific form, then laying the
 * digits out again. The rounded digits, stripped of trailing zeros, and the decimal exponent are
 * all that the layout uses. The exponent picks one of three layouts: mantissa with "E", a number
 * of 1 or more, or a fraction below 1.
 */
#include "runner/script/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace runner {

namespace {

constexpr int kPrecision = 15;

}  // namespace

std::string FloatToStr(double value, char decimalSeparator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Negative zero compares equal to 0 as well, so it loses its sign here.
    if (value == 0) return "0";

    // d.dddddddddddddde±x, correctly rounded and independent of the locale.
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, kPrecision - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    std::string digits;
    digits += text[0];
    digits.append(text.substr(2, e - 2));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string_view exponentText = text.substr(e + 1);  // value = d.ddd * 10^exponent
    const bool negativeExponent = exponentText.front() == '-';
    // The sign goes first because std::from_chars does not accept a "+".
    exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    if (negativeExponent) exponent = -exponent;

    std::string out;
    if (value < 0) out += '-';
    // The exponent is read after rounding, so 999999999999999.9 has already become 1 with exponent
    // 15 and is written 1E15.
    if (exponent >= kPrecision || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1) {
            out += decimalSeparator;
            out.append(digits, 1);
        }
        out += 'E';
        if (exponent < 0) out += '-';
        out += std::to_string(std::abs(exponent));
    } else if (exponent >= 0) {
        // For 1200 the digits are "12" and the exponent is 3, so two zeros fill up four integer
        // digits. For 2.5, "25" with exponent 0 is split after the first digit.
        const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= integerDigits) {
            out += digits;
            out.append(integerDigits - digits.size(), '0');
        } else {
            out.append(digits, 0, integerDigits);
            out += decimalSeparator;
            out.append(digits, integerDigits);
        }
    } else {
        out += '0';
        out += decimalSeparator;
        // 0.00025 has digits "25" and exponent -4, which puts three zeros after the separator.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

}  // namespace runner
