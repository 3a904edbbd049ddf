#pragma once
// The first argument of the tree commands taken apart into a folder and a file mask.
#include <optional>
#include <string>
#include <string_view>

namespace runner {

struct TreeSpecification {
    std::string folder;
    std::string mask;  // empty selects every file
};

// A remote specification: "/" and "\" both separate; the folder is written back with "/",
// "/" alone for the root, empty without a folder part; a mask of exactly "*.*" becomes empty.
TreeSpecification SplitRemoteTreeSpecification(std::string_view specification);

// A local specification: the folder before the last separator ("/" for the root) and the mask
// after it; nothing when there is no folder part.
std::optional<TreeSpecification> SplitLocalTreeSpecification(std::string_view specification);

}  // namespace runner
