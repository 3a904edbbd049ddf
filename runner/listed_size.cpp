/*
 * Reads a listed size as a whole number after trimming, and gives nothing for empty text, trailing
 * characters or overflow.
 */
#include "runner/listed_size.h"

#include "platform/text.h"

#include <charconv>
#include <string>

namespace runner {

std::optional<std::int64_t> ParseListedSize(std::string_view text) {
    const std::string trimmed = platform::Trim(text);
    std::string_view digits = trimmed;
    // from_chars takes no plus sign; "+-5" keeps it and is refused.
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace runner
