/*
 * Flattens a text to one line: "a\r\nb\r\n" becomes "a", two blanks and "b".
 */
#include "runner/run/log_text.h"

namespace runner {

std::string LogText(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    std::string line(text);
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    return line;
}

}  // namespace runner
