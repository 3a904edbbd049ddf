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

}  // namespace platform
