#pragma once
// What keeps a tree walk finite when the server's folders loop: a listed link that points to
// the folder it is listed in or to one above it is not entered, a remote folder is entered at
// most once per command, and no walk goes deeper than kTreeDepthLimit levels.
#include "ftpclient/listing/listing_result.h"

#include <optional>
#include <string>
#include <string_view>

namespace runner {

inline constexpr int kTreeDepthLimit = 32;

// The target of the folder entry `index` when the listing shows it as a link ("name -> target").
std::optional<std::string> ListedLinkTarget(const ftpclient::ListingResult& listing, std::size_t index);

// `target` taken relative to the remote folder `folder` (unless it starts with "/"), with "."
// and ".." resolved as text.
std::string ResolveRemotePath(std::string_view folder, std::string_view target);

// Whether `path` is `folder` itself or a folder above it.
bool IsSameOrAbove(std::string_view path, std::string_view folder);

}  // namespace runner
