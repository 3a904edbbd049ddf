#pragma once
// The log line that echoes an executed command line, with secrets hidden.
#include "runner/script/keywords.h"

#include <optional>
#include <string>

namespace runner {

// Nothing for lines that are never echoed (unknown lines, conditions, jumps).
std::optional<std::string> EchoLine(TScriptCommand code, const std::string& line);
// Does the echo of this code hide a secret of its line?
bool EchoHidesSecret(TScriptCommand code);

}  // namespace runner
