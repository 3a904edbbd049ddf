#pragma once
// The argument text of a command: the prepared line right after its keyword, trimmed.
#include "runner/commands/command_context.h"

#include <string>
#include <vector>

namespace runner {

std::string TextAfterKeyword(const CommandContext& context);

// Item `index` of a SplitArgumentList result; raises platform::Exception "List index out of
// bounds (n)" when the script gave fewer arguments.
const std::string& ArgumentListItem(const std::vector<std::string>& list, std::size_t index);

}  // namespace runner
