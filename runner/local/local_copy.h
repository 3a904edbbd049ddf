#pragma once
// "LOCAL-COPY " and the wildcard "LOCAL-RENAME": a folder or a wildcard set goes through the
// runner's own file operation; a single file is copied over its target or renamed (moved,
// never replacing), into the target when that is a folder. A read-only target file is never
// replaced. An item of a wildcard set that a target mask gives the name of another stays and is
// told of.
#include "runner/local/file_operation.h"

#include <string>
#include <system_error>

namespace runner {

// Empty when the copy or rename was done; otherwise why it failed, whether error dialogs are on
// or not. A single file's copy sets `refused`, when given, to the source or target (as written)
// whose kind or protection was the reason.
[[nodiscard]] std::error_code LocalCopy(const std::string& source, const std::string& target, bool errorDialogsOn,
                                        const SharedTargetNotice& sharedTarget = {}, std::string* refused = nullptr);
[[nodiscard]] std::error_code LocalRename(const std::string& source, const std::string& target, bool errorDialogsOn,
                                          const SharedTargetNotice& sharedTarget = {});

}  // namespace runner
