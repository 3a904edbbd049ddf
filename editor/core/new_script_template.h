#pragma once
// The lines a new script starts with: login settings, a dial, a connect, a commented example
// sequence, a disconnect and a hang-up.
#include <string>
#include <vector>

namespace editor {

const std::vector<std::string>& NewScriptTemplate();

}  // namespace editor
