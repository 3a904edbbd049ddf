#pragma once
// Number literals of the expression language, scanned by hand and converted with
// std::from_chars, so neither the C locale nor the process's locale can change them.
#include <optional>
#include <string_view>

namespace runner {

// The value of `text` when the whole text is a number literal, or nullopt.
// With `dotFormat`: an optional sign, digits, optionally "." and digits, optionally "E", an
// optional sign and at least one digit; either digit run may be empty, so "." and "E5" read
// as 0. Without it: the locale's form, with `decimalSeparator` and at least one mantissa digit.
// A literal beyond the Double range raises EOverflow; one too small for it reads as 0.
std::optional<double> ScanNumberLiteral(std::string_view text, bool dotFormat, char decimalSeparator);

}  // namespace runner
