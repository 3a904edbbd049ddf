#pragma once
// The one place where a command becomes a protocol line. A command text that holds CR, LF
// or NUL would smuggle a second command onto the wire, so it is refused, never cut.
#include <cstddef>
#include <string>
#include <string_view>

namespace ftpclient {

// The longest command whose line still goes out whole through the socket's line buffer.
inline constexpr std::size_t MaxCommandLength = 16382;

// Throws ESockError when the text holds CR, LF or NUL, or is too long to go out whole.
void CheckCommandText(std::string_view command);

// The command followed by CR LF, after CheckCommandText.
[[nodiscard]] std::string FormatCommandLine(std::string_view command);

}  // namespace ftpclient
