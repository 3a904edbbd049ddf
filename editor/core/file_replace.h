#pragma once
// Small files of the deployment commands (desktop entries, MIME packages), written under a
// temporary name in the same folder, flushed and renamed, so a reader never sees half a file.
#include <string>

namespace editor {

// False with `error` set when the file could not be written; the old file then stays.
[[nodiscard]] bool WriteFileReplacing(const std::string& path, const std::string& content, unsigned mode,
                                      std::string& error);

}  // namespace editor
