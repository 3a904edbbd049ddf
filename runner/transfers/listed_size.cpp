/*
 * Trims the blanks off a size text before the integer conversion sees it.
 */
#include "runner/transfers/listed_size.h"

#include "platform/text.h"
#include "runner/script/conversions.h"

namespace runner {

std::optional<std::int64_t> ParseListedSize(std::string_view text) { return TryStrToInt64(platform::Trim(text)); }

}  // namespace runner
