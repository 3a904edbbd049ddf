#pragma once
// A file its owner made read-only stays as it is. Writers that replace a file through a
// temporary file and a rename ask here first: the rename itself looks only at the folder and
// would ignore the file's own protection, where cp, an open for writing, refuses.
#include <sys/types.h>

#include <optional>
#include <string>
#include <system_error>

namespace platform {

// No write permission for the owner, or none for this process.
[[nodiscard]] bool IsReadOnlyFile(int folder, const std::string& name, unsigned mode);

struct FileOwner {
    uid_t user;
    gid_t group;
};

struct ReplacedFile {
    std::error_code error;
    std::optional<unsigned> mode;  // the permission bits the replacement keeps; none for a new file
    std::optional<FileOwner> owner;  // the file's owner and group; none for a new file
};

// What replacing `name` in `folder` (AT_FDCWD for a path) must respect, following a link to the
// file it names: permission_denied for a read-only file, is_a_directory for a folder,
// not_supported for a device, named pipe or socket, which a rename would replace by a file.
[[nodiscard]] ReplacedFile CheckReplaceable(int folder, const std::string& name);

// Where a link at `path` leads, so that a rename replaces the file and the link stays (as cp
// writes through it); `path` itself when it is no link or leads nowhere.
[[nodiscard]] std::string PathBehindLinks(const std::string& path);

}  // namespace platform
