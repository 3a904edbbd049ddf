#pragma once
// Small string routines that several editor commands share.
#include <string>
#include <string_view>

namespace editor {

// The text with every blank (character 32) deleted; tabs and other white space stay.
std::string RemoveBlanks(std::string_view text);

// Trims blanks and control characters from both ends, then drops a leading double quote and,
// independently, a trailing one.
std::string TrimQuotes(std::string_view text);

}  // namespace editor
