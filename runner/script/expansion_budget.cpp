/*
 * Limits the work spent on expanding lines by counting the replacements and adding up the length
 * of the line after each one.
 */
#include "runner/script/expansion_budget.h"

#include "runner/script/script_error.h"

namespace runner {

void ExpansionBudget::Replaced(const std::string& line) {
    if (++replacements_ > kMaxReplacements)
        throw ScriptError("Line expansion does not end: more than " + std::to_string(kMaxReplacements) +
                          " replacements (does a variable refer to itself?)");
    // The count alone would not bound the work on long lines: 1000 replacements in a line of 2000
    // characters add 2000000 here.
    rewritten_ += line.size();
    if (rewritten_ > kMaxRewritten)
        throw ScriptError("Line expansion does not end: more than " + std::to_string(kMaxRewritten >> 20) +
                          " MiB of text rewritten (does a variable refer to itself?)");
    CheckLength(line);
}

void ExpansionBudget::CheckLength(const std::string& line) {
    if (line.size() > kMaxLineLength)
        throw ScriptError("Line too long: more than " + std::to_string(kMaxLineLength) + " characters");
}

}  // namespace runner
