#pragma once
// A log line must stay one line: text from elsewhere in it has the bytes that could break it
// written as \xNN (two capital hex digits).
#include <string>
#include <string_view>

namespace runner {

// Every control character and DEL escaped: a name that others control, shown whole.
std::string EscapeControls(std::string_view text);
// Only CR and LF escaped: an echoed line, every other byte as written.
std::string EscapeLineBreaks(std::string_view text);

}  // namespace runner
