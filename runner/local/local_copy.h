#pragma once
// "LOCAL-COPY " and the wildcard "LOCAL-RENAME": a folder or a wildcard set goes through the
// runner's own file operation; a single file is copied over its target or renamed (moved,
// never replacing), into the target when that is a folder. A read-only target file is never
// replaced.
#include <string>
#include <system_error>

namespace runner {

// Empty when the copy was done; otherwise why it failed, whether error dialogs are on or not.
[[nodiscard]] std::error_code LocalCopy(const std::string& source, const std::string& target, bool errorDialogsOn);
// A failure raises ScriptError "Unable to do a Local Rename \"source\" to \"target\"..." while
// error dialogs are on, and is dropped otherwise.
void LocalRename(const std::string& source, const std::string& target, bool errorDialogsOn);

}  // namespace runner
