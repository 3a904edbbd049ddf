#pragma once
// The size text of a listing entry as a number of bytes.
#include <cstdint>
#include <optional>
#include <string_view>

namespace runner {

// A decimal integer (64-bit, optional sign, blanks around it allowed); nothing otherwise. The
// text is never evaluated as an expression.
std::optional<std::int64_t> ParseListedSize(std::string_view text);

}  // namespace runner
