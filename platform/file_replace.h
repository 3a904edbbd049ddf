#pragma once
// Small files (settings, registry roots, desktop entries, scripts) written under a temporary
// name in the same folder, flushed and renamed, so a reader never sees half a file.
#include "platform/file_protection.h"

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// Replaces the file at `path` with `content`, the given mode and, when given, that owner; on an
// error the old file stays and no temporary file is left.
[[nodiscard]] std::error_code ReplaceFileContents(const std::string& path, std::string_view content, unsigned mode,
                                                  std::optional<FileOwner> owner = std::nullopt);

// Replaces a file that a user keeps (a script, a settings file) as writing into it would: where
// a symbolic link leads, keeping the file's mode, owner and group. A file its owner made
// read-only, or that this process may not write, is refused with permission_denied, a folder
// with is_a_directory, a device, named pipe or socket with not_supported (none is opened), an
// owner that cannot be kept with operation_not_permitted; a new file gets the mode the umask
// allows.
[[nodiscard]] std::error_code ReplaceUserFile(const std::string& path, std::string_view content);

}  // namespace platform
