/*
 * Converts whole texts to integers of either width through one template. The Try forms give
 * nothing on failure; the others build on them and raise ConversionError instead.
 */
#include "runner/script/conversions.h"

#include <charconv>

namespace runner {

namespace {
std::string Message(std::string_view text, std::string_view what) {
    return "'" + std::string(text) + "' is not a valid " + std::string(what);
}

template <typename Integer>
std::optional<Integer> TryConvert(std::string_view text) {
    std::string_view digits = text;
    // from_chars takes a minus sign but no plus, so a plus is dropped here. "+-5" keeps its plus
    // and therefore fails, as does a lone "+".
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
    Integer value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Stopping before the end is a failure too: "12x" and "12 " are refused, and so is a value out
    // of range.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

ConversionError::ConversionError(std::string_view text, std::string_view what)
    : ScriptError(Message(text, what)), hiddenMessage_(Message("<hidden>", what)) {}

std::optional<int> TryStrToInt(std::string_view text) { return TryConvert<int>(text); }

std::optional<std::int64_t> TryStrToInt64(std::string_view text) { return TryConvert<std::int64_t>(text); }

int StrToInt(std::string_view text) {
    const auto value = TryStrToInt(text);
    if (!value) throw ConversionError(text, "integer value");
    return *value;
}

std::int64_t StrToInt64(std::string_view text) {
    const auto value = TryStrToInt64(text);
    if (!value) throw ConversionError(text, "integer value");
    return *value;
}

}  // namespace runner
