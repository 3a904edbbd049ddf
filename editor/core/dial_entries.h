#pragma once
// The dial-up phone-book entry names the editor offers and checks scripts against.
#include <string>
#include <vector>

namespace editor {

// Index of the first entry equal to `name` (exact, case-sensitive), -1 when there is none.
[[nodiscard]] int FindDialEntry(const std::vector<std::string>& entries, const std::string& name);

}  // namespace editor
