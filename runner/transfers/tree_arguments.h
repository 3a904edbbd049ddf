#pragma once
// The first argument of the tree commands taken apart into a folder and a file mask.
#include <optional>
#include <string>
#include <string_view>

namespace runner {

struct TreeSelection {
    std::string folder;
    std::string mask;  // empty selects every file
};

// A remote selection: "/" and "\" both separate; the folder is written back with "/",
// "/" alone for the root, empty without a folder part; a mask of exactly "*.*" becomes empty.
TreeSelection SplitRemoteTreeSelection(std::string_view selection);

// A local selection: the folder before the last separator ("/" for the root) and the mask
// after it; nothing when there is no folder part.
std::optional<TreeSelection> SplitLocalTreeSelection(std::string_view selection);

}  // namespace runner
