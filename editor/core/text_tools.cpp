/*
 * Strips blanks or enclosing quotes from a text and returns the result as a new string.
 */
#include "editor/core/text_tools.h"

#include "platform/text.h"

namespace editor {

std::string RemoveBlanks(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (c != ' ') result += c;
    return result;
}

std::string TrimQuotes(std::string_view text) {
    std::string result = platform::Trim(text);
    if (!result.empty() && result.front() == '"') result.erase(0, 1);
    // Tested again because a lone quote was erased above and left nothing for back() to read.
    if (!result.empty() && result.back() == '"') result.pop_back();
    return result;
}

}  // namespace editor
