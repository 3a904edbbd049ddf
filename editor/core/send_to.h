#pragma once
// Send-To entries: a script becomes an item of the file manager's "Zenthor" scripts submenu,
// which runs the script with the selected files as its parameters. An entry is a launcher (a
// patched copy of Quabril.bin) named after the description the user typed, and beside it a
// desktop-entry link whose description carries the script's path in brackets; that is how
// the editor finds a script's entries again.
#include "editor/core/engine_stub.h"
#include "editor/core/file_copy.h"
#include "editor/core/xdg_folders.h"

#include <string>
#include <vector>

namespace editor {

// A line that is no comment holds "%%param" or starts with "allparams" (any case).
[[nodiscard]] bool ScriptUsesParameters(const std::vector<std::string>& lines);

// "[" + the trimmed, uppercased script path without quotes + "]".
std::string SendToScriptKey(const std::string& scriptPath);

struct SendToEntry {
    std::string linkPath;      // the desktop entry in the Send-To folder
    std::string launcherPath;  // the link's target
    std::string name;          // the link's file name without its extension
};

// Every entry of the script, in file-name order; links that cannot be read are skipped.
std::vector<SendToEntry> SendToEntriesOf(const std::string& scriptPath, const XdgHomes& homes);
// The first entry's link file name (without folder), empty when the script has none.
std::string FindSendToItem(const std::string& scriptPath, const XdgHomes& homes);

// Refuses descriptions that cannot name a file of their own: empty, "." or "..", holding "/"
// or a control character. Raises std::invalid_argument with the reason.
void CheckSendToDescription(const std::string& description);

// Copies the launcher stub, saves the link and patches the launcher. False when the copy did not
// happen (its prompts said why): nothing else is then written, so an existing launcher and link
// stay as they were. A later step that fails (a link that cannot be saved raises EPBShellLink)
// first removes the launcher and link this add created; files that existed before stay.
[[nodiscard]] bool AddSendToItem(const std::string& description, const std::string& scriptPath,
                                 const std::string& programFolder, TFileCopy& fileCopy, const XdgHomes& homes,
                                 const TEngineStub::StepPleaseWait& step = {});

// Deletes the launcher and then, only when that worked, the link. A target outside the Send-To
// folder is never deleted: the link file names it, and anyone may have written that file.
[[nodiscard]] bool RemoveSendToEntry(const SendToEntry& entry, const XdgHomes& homes);

// The Send-To template script for the remote folder `remoteFolder` and the host `host`.
std::vector<std::string> SendToTemplateLines(const std::string& remoteFolder, const std::string& host = "");
// Saves the template (password values scrambled); raises on failure or on a remote folder
// holding a line break, which would add lines to the script.
void WriteSendToTemplate(const std::string& path, const std::string& remoteFolder);

}  // namespace editor
