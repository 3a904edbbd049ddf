/*
 * Decides whether a whole text is a number literal and converts it. Match checks the grammar and
 * records where the parts lie, and ScanNumberLiteral uses those offsets to hand the unsigned text
 * to std::from_chars. IsTooLarge is needed only when the conversion leaves the range of a double,
 * to tell overflow from underflow.
 */
#include "runner/script/number_literal.h"

#include "runner/script/arithmetic_errors.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace runner {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i;
}

// The parts of a literal, as offsets into its text.
struct Shape {
    bool negative = false;
    std::size_t mantissaBegin = 0;  // first character after the sign
    std::size_t intEnd = 0;         // end of the integer digits
    std::size_t fracBegin = 0, fracEnd = 0;
    std::size_t mantissaEnd = 0;    // where "E" starts, or the end
    bool hasExponent = false;
};

// Walks the text once from left to right and returns nullopt unless it ends exactly at the end of
// the text. Without a separator, fracBegin equals intEnd; with one it is one further, even when no
// digits follow.
std::optional<Shape> Match(std::string_view text, bool dotFormat, char separator) {
    Shape shape;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) shape.negative = text[i++] == '-';
    shape.mantissaBegin = i;
    i = shape.intEnd = SkipDigits(text, i);
    shape.fracBegin = shape.fracEnd = i;
    if (i < text.size() && text[i] == separator) {
        shape.fracBegin = i + 1;
        i = shape.fracEnd = SkipDigits(text, i + 1);
    }
    shape.mantissaEnd = i;
    const bool mantissaDigits = shape.intEnd > shape.mantissaBegin || shape.fracEnd > shape.fracBegin;
    // In dot format the empty text and a lone sign get past this too, and ScanNumberLiteral reads
    // them as 0.
    if (!dotFormat && !mantissaDigits) return std::nullopt;
    if (i < text.size() && (text[i] == 'E' || (!dotFormat && text[i] == 'e'))) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t digits = i;
        i = SkipDigits(text, i);
        if (i == digits) return std::nullopt;
        shape.hasExponent = true;
    }
    if (i != text.size()) return std::nullopt;
    return shape;
}

// Whether an out-of-range literal is too large (rather than too small): its decimal magnitude.
bool IsTooLarge(std::string_view text, const Shape& shape) {
    long long magnitude = 0;
    std::size_t i = shape.mantissaBegin;
    while (i < shape.intEnd && text[i] == '0') ++i;
    if (i < shape.intEnd) {
        magnitude = static_cast<long long>(shape.intEnd - i);
    } else {
        std::size_t k = shape.fracBegin;
        while (k < shape.fracEnd && text[k] == '0') ++k;
        magnitude = -static_cast<long long>(k - shape.fracBegin);
    }
    if (shape.hasExponent) {
        std::size_t k = shape.mantissaEnd + 1;
        const bool negative = text[k] == '-';
        if (text[k] == '+' || text[k] == '-') ++k;
        long long exponent = 0;
        // The cap keeps an exponent of any length from overflowing long long, since the next step
        // reaches only about ten times the cap.
        for (; k < text.size(); ++k) exponent = std::min(exponent * 10 + (text[k] - '0'), 1000000000LL);
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude > 0;
}

}  // namespace

std::optional<double> ScanNumberLiteral(std::string_view text, bool dotFormat, char decimalSeparator) {
    const char separator = dotFormat ? '.' : decimalSeparator;
    const auto shape = Match(text, dotFormat, separator);
    if (!shape) return std::nullopt;
    const double zero = shape->negative ? -0.0 : 0.0;
    // Without mantissa digits std::from_chars would find no number, so "." and "E5" are answered
    // here.
    if (shape->intEnd == shape->mantissaBegin && shape->fracEnd == shape->fracBegin) return zero;

    // std::from_chars takes the text without its sign, with "." as the separator.
    std::string_view digits = text.substr(shape->mantissaBegin);
    std::string copy;
    if (separator != '.') {
        copy.assign(digits);
        // The copy has no sign, so the offset shifts by mantissaBegin: in "-2,5" the comma is at 2
        // in the text but at 1 in the copy. Without a separator in the text there is nothing to
        // replace.
        if (shape->fracBegin > shape->intEnd) copy[shape->intEnd - shape->mantissaBegin] = '.';
        digits = copy;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                              std::chars_format::general);
    // std::from_chars reports both ends of the range with this one error and leaves value
    // unchanged, so the literal itself must decide.
    if (error == std::errc::result_out_of_range) {
        if (IsTooLarge(text, *shape)) throw EOverflow();
        return zero;
    }
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return shape->negative ? -value : value;
}

}  // namespace runner
