#pragma once
// "LOCAL-COPY " and the wildcard "LOCAL-RENAME": a folder or a wildcard set goes through the
// runner's own file operation; a single file is copied over its target or renamed (moved,
// never replacing), into the target when that is a folder. A failure raises ScriptError
// "Unable to do a Local Copy \"source\" to \"target\"..." (or "Local Rename") while error
// dialogs are on, and is dropped otherwise.
// An item of a wildcard set that a target mask gives the name of another stays and is told of.
#include "runner/local/file_operation.h"

#include <string>

namespace runner {

void LocalCopy(const std::string& source, const std::string& target, bool errorDialogsOn,
               const SharedTargetNotice& sharedTarget = {});
void LocalRename(const std::string& source, const std::string& target, bool errorDialogsOn,
                 const SharedTargetNotice& sharedTarget = {});

}  // namespace runner
