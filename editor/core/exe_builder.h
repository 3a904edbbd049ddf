#pragma once
// The EXE builder: a launcher (a patched copy of Quabril.bin that starts the runner on the
// script) or a redistributable executable (a patched copy of Quabrilex.bin that carries the
// script's lines). The windows around it (save dialog, wait window, notices) are the caller's.
#include "editor/core/engine_stub.h"
#include "editor/core/file_copy.h"

#include <string>
#include <system_error>
#include <vector>

namespace editor {

// The script's file name with its extension changed to ".exe"; ".exe" for an untitled text.
std::string ProposedExeName(const std::string& currentScript);

// Copies the launcher stub to `target` (the copy asks before replacing it), patches the quoted
// script and runner paths into it and marks it executable. False when the copy did not happen
// (its prompts said why): the target is then left as it was. A target that is one of the engine
// stubs is refused with an error before anything is done.
[[nodiscard]] bool BuildLauncher(TFileCopy& fileCopy, const std::string& programFolder,
                                 const std::string& currentScript, const std::string& target,
                                 const TEngineStub::StepPleaseWait& step = {});

// Replaces `target` with a copy of the redistributable stub carrying `lines`. When the lines
// cannot all be written, the unfinished executable is removed and the error raised. When the
// copy did not happen, nothing is patched and no flag is set. Engine stubs are refused as above.
[[nodiscard]] DistributionFlags BuildRedistributable(TFileCopy& fileCopy, const std::string& programFolder,
                                                     const std::string& currentScript,
                                                     const std::vector<std::string>& lines, const std::string& target,
                                                     const TEngineStub::StepPleaseWait& step = {});

// The distribution notice for these flags; empty when none is set.
std::string DistributionNotice(const DistributionFlags& flags, const std::string& programFolder);

// "Wizard.ini", section "ExeNotice", key "Show" (missing = true).
[[nodiscard]] bool ExeNoticeWanted(const std::string& programFolder);
// The error when "Wizard.ini" could not be written (a read-only one is refused).
[[nodiscard]] std::error_code DontShowExeNoticeAgain(const std::string& programFolder);

}  // namespace editor
