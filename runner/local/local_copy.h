#pragma once
// "LOCAL-COPY " and the wildcard "LOCAL-RENAME": a folder or a wildcard set goes through the
// runner's own file operation; a single file is copied over its target or renamed (moved,
// never replacing), into the target when that is a folder. A failure raises ScriptError
// "Unable to do a Local Copy \"source\" to \"target\"..." (or "Local Rename") while error
// dialogs are on, and is dropped otherwise.
#include <string>

namespace runner {

void LocalCopy(const std::string& source, const std::string& target, bool errorDialogsOn);
void LocalRename(const std::string& source, const std::string& target, bool errorDialogsOn);

}  // namespace runner
