#pragma once
// Where the editor finds the runner, its help page and its scripts, and where it keeps its
// window placement. Tests point all of them at temporary folders.
#include <string>

namespace editor {

struct EditorFolders {
    std::string programFolder;  // without a trailing separator
    std::string scriptsFolder;  // the program folder's "Scripts"
    std::string windowIniPath;  // "wembrisk.ini" in the program folder

    // The folders of an editor installed in `programFolder`.
    static EditorFolders InProgramFolder(const std::string& programFolder);
};

// Creates the scripts folder when it is missing; a failure is ignored, the list then shows
// whatever it can reach.
void EnsureScriptsFolder(const EditorFolders& folders);

// "Quabrilex.bin" lies in the program folder: the EXE builder makes redistributable programs.
[[nodiscard]] bool RedistributableStubPresent(const EditorFolders& folders);

}  // namespace editor
