#pragma once
// Copies and renames of local files and folders. None of them writes through a link that lies
// where the copy goes, and none replaces an existing entry unless its name says so. Copies
// keep the source's permission bits and modification time; links inside a copied folder are
// copied as links.
#include <string>
#include <system_error>

namespace runner {

// A new file `target`; fails (file_exists) when that name is taken.
[[nodiscard]] std::error_code CopyFileNew(const std::string& source, const std::string& target);
// The file copied over `target`: a temporary copy beside it, renamed over it. Copying a file
// onto itself fails.
[[nodiscard]] std::error_code CopyFileReplacing(const std::string& source, const std::string& target);
// A new folder `target` with a copy of the folder tree; fails when the name is taken or lies
// inside the source.
[[nodiscard]] std::error_code CopyFolderNew(const std::string& source, const std::string& target);
// Renames (moves within a file system) without replacing an existing entry.
[[nodiscard]] std::error_code RenameNew(const std::string& source, const std::string& target);

}  // namespace runner
