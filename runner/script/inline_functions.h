#pragma once
// The text functions a line may call anywhere: "LOWER(", "UPPER(", "SUBSTR(", "POSITION(",
// "LENGTH(". Names are found in any case, also at the end of a longer word, and only in the
// script's own text; their "(", "," and ")" too. A result made from outside text is outside.
#include "runner/script/expansion_budget.h"
#include "runner/script/marked_line.h"

namespace runner {

// Each call's text up to the next ")" (or the line's end) converted in place, every letter as a
// UTF-8 locale converts it; name, "(" and ")" removed.
void ExpandCaseFunctions(MarkedLine& line, ExpansionBudget& budget);

// Each call up to its ")" replaced by its result; arguments split at commas, trimmed and
// unquoted. A call without ")" stays and ends the function's step.
// SUBSTR(text, from, count): raises ConversionError when from or count is no integer.
void ExpandSubstr(MarkedLine& line, ExpansionBudget& budget);
// POSITION(needle, text): 1-based, case-sensitive, 0 when absent.
void ExpandPosition(MarkedLine& line, ExpansionBudget& budget);
// LENGTH(text): the length of the whole argument, commas included.
void ExpandLength(MarkedLine& line, ExpansionBudget& budget);

}  // namespace runner
