#pragma once
// Small files (settings, registry roots, desktop entries, scripts) written under a temporary
// name in the same folder, flushed and renamed, so a reader never sees half a file.
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// Replaces the file at `path` with `content` and the given mode; on an error the old file stays
// and no temporary file is left.
[[nodiscard]] std::error_code ReplaceFileContents(const std::string& path, std::string_view content, unsigned mode);

// The permission bits a new file gets under this process's umask.
[[nodiscard]] unsigned NewFileMode();

// Saves `content` as the file `path`, or as the file a link there leads to: a read-only file, a
// folder, device, named pipe or socket is refused (platform/file_protection.h) without being
// opened, a replaced file keeps its permission bits and a new one gets NewFileMode().
[[nodiscard]] std::error_code SaveRegularFile(const std::string& path, std::string_view content);

}  // namespace platform
