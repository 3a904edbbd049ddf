/*
 * Copies the text between double quotes: say "hi" becomes "say ''hi''", empty text becomes "".
 */
#include "editor/core/script_quoting.h"

namespace editor {

std::string QuotedArgument(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string_view("''") : std::string_view(&c, 1);
    return quoted + '"';
}

}  // namespace editor
