/*
 * Looks a name up by a linear search and turns the iterator found into an index.
 */
#include "editor/core/dial_entries.h"

#include <algorithm>

namespace editor {

int FindDialEntry(const std::vector<std::string>& entries, const std::string& name) {
    auto found = std::find(entries.begin(), entries.end(), name);
    return found == entries.end() ? -1 : static_cast<int>(found - entries.begin());
}

}  // namespace editor
