#pragma once
// Copies and renames of local files and folders. Only a copy over a file writes through a link
// that lies where the copy goes, as cp does; none replaces an existing entry unless its name
// says so. Copies keep the source's modification time and, when new, its permission bits; links
// inside a copied folder are copied as links.
#include <string>
#include <system_error>

namespace runner {

// A new file `target`; fails (file_exists) when that name is taken.
[[nodiscard]] std::error_code CopyFileNew(const std::string& source, const std::string& target);
// The file copied over `target`, or over the file a link there leads to: a temporary copy
// beside it, renamed over it, keeping the replaced file's permission bits. A read-only target
// is refused (permission_denied), a folder, device, named pipe or socket (as the source or the
// target) is never opened and refused, and so is copying a file onto itself. `refused` is set
// to the source or target when that file's kind or protection is the reason.
[[nodiscard]] std::error_code CopyFileReplacing(const std::string& source, const std::string& target,
                                                std::string& refused);
// A new folder `target` with a copy of the folder tree; fails when the name is taken or lies
// inside the source.
[[nodiscard]] std::error_code CopyFolderNew(const std::string& source, const std::string& target);
// Renames (moves within a file system) without replacing an existing entry.
[[nodiscard]] std::error_code RenameNew(const std::string& source, const std::string& target);

}  // namespace runner
