#pragma once
// Where a command's arguments start: the 1-based position right after its keyword.
#include "runner/commands/command_context.h"

#include <string>
#include <vector>

namespace runner {

std::size_t ArgumentsPosition(const CommandContext& context);

// Item `index` of a SplitArgumentList result; raises platform::Exception "List index out of
// bounds (n)" when the script gave fewer arguments.
const std::string& ArgumentListItem(const std::vector<std::string>& list, std::size_t index);

}  // namespace runner
