#pragma once
// The text functions a line may call anywhere: "LOWER(", "UPPER(", "SUBSTR(", "POSITION(",
// "LENGTH(". Names are found in any case, also at the end of a longer word.
#include "runner/script/expansion_budget.h"

#include <string>

namespace runner {

// Each call's text up to the next ")" (or the line's end) converted in place; name, "(" and ")" removed.
std::string ExpandCaseFunctions(std::string line, ExpansionBudget& budget);

// Each call up to its ")" replaced by its result; arguments split at commas, trimmed and
// unquoted. A call without ")" stays and ends the function's step.
// SUBSTR(text, from, count): raises ConversionError when from or count is no integer.
std::string ExpandSubstr(std::string line, ExpansionBudget& budget);
// POSITION(needle, text): 1-based, case-sensitive, 0 when absent.
std::string ExpandPosition(std::string line, ExpansionBudget& budget);
// LENGTH(text): the length of the whole argument, commas included.
std::string ExpandLength(std::string line, ExpansionBudget& budget);

}  // namespace runner
