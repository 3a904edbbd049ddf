/*
 * Takes the argument apart at its last separator into folder and mask, with one function for
 * remote paths and one for local ones.
 */
#include "runner/tree_arguments.h"

#include "runner/local_search.h"
#include "runner/script/file_names.h"

#include <algorithm>

namespace runner {

TreeSpecification SplitRemoteTreeSpecification(std::string_view specification) {
    std::string text(specification);
    std::replace(text.begin(), text.end(), '\\', '/');
    const std::size_t slash = text.rfind('/');
    if (slash == std::string::npos) return {"", text == "*.*" ? "" : text};
    // "/pub/a.txt" gives "/pub" and "a.txt". For "/a.txt" the slash is at 0, where substr would
    // give an empty folder, which stands for no folder part.
    TreeSpecification split{slash == 0 ? "/" : text.substr(0, slash), text.substr(slash + 1)};
    if (split.mask == "*.*") split.mask.clear();
    return split;
}

std::optional<TreeSpecification> SplitLocalTreeSpecification(std::string_view specification) {
    if (std::none_of(specification.begin(), specification.end(), IsPathSeparator)) return std::nullopt;
    return TreeSpecification{ToSystemPath(MaskFolder(specification)), ExtractFileName(specification)};
}

}  // namespace runner
