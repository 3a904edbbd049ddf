#pragma once
// "[%%" name "%%]" and "%%" name "%%" replaced by the variables' values.
#include "runner/script/expansion_budget.h"
#include "runner/script/text_variables.h"

#include <string>

namespace runner {

// A value that holds a reference is expanded too. An opening marker without its closing
// marker stays in the line as written.
std::string ExpandVariables(std::string line, const TScriptVariables& variables, ExpansionBudget& budget);

}  // namespace runner
