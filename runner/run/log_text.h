#pragma once
// Texts from elsewhere (server replies, error messages) as one log line: a reply's line end
// would otherwise add an empty line to the log, and a line break inside would split it.
#include <string>
#include <string_view>

namespace runner {

// Trailing CR and LF removed, any other CR or LF turned into a blank.
std::string LogText(std::string_view text);

}  // namespace runner
