#pragma once
// "[%%" name "%%]" and "%%" name "%%" replaced by the variables' values.
#include "runner/script/expansion_budget.h"
#include "runner/script/marked_line.h"
#include "runner/script/text_variables.h"

namespace runner {

// A value that holds a reference is expanded too, unless others control it: an outside value is
// marked so and taken literally. An opening marker without its closing marker, and a reference
// whose name holds outside text, stay in the line as written.
void ExpandVariables(MarkedLine& line, const TScriptVariables& variables, ExpansionBudget& budget);

}  // namespace runner
