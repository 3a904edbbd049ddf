/*
 * Cuts a selection at its last separator into a folder and a mask.
 */
#include "runner/transfers/tree_arguments.h"

#include "runner/local/local_search.h"
#include "runner/script/file_names.h"

#include <algorithm>

namespace runner {

TreeSelection SplitRemoteTreeSelection(std::string_view selection) {
    std::string text(selection);
    std::replace(text.begin(), text.end(), '\\', '/');
    const std::size_t slash = text.rfind('/');
    if (slash == std::string::npos) return {"", text == "*.*" ? "" : text};
    // A slash at position 0 is kept as the folder, since an empty folder means there was no folder
    // part: "/a.txt" gives "/" and "a.txt", "\pub\*.*" gives "/pub" and an empty mask.
    TreeSelection split{slash == 0 ? "/" : text.substr(0, slash), text.substr(slash + 1)};
    if (split.mask == "*.*") split.mask.clear();
    return split;
}

std::optional<TreeSelection> SplitLocalTreeSelection(std::string_view selection) {
    if (std::none_of(selection.begin(), selection.end(), IsPathSeparator)) return std::nullopt;
    return TreeSelection{ToSystemPath(MaskFolder(selection)), ExtractFileName(selection)};
}

}  // namespace runner
