/*
 * Derives the editor's paths from the program folder by plain joining and touches the disk only to
 * create the scripts folder or look for the stub.
 */
#include "editor/core/editor_folders.h"

#include <filesystem>

namespace editor {

EditorFolders EditorFolders::InProgramFolder(const std::string& programFolder) {
    return {programFolder, programFolder + "/Scripts", programFolder + "/wembrisk.ini"};
}

void EnsureScriptsFolder(const EditorFolders& folders) {
    std::error_code ignored;
    std::filesystem::create_directories(folders.scriptsFolder, ignored);
}

bool RedistributableStubPresent(const EditorFolders& folders) {
    std::error_code ignored;
    // With an error code passed, a missing or unreachable file gives false instead of an
    // exception.
    return std::filesystem::is_regular_file(folders.programFolder + "/Quabrilex.bin", ignored);
}

}  // namespace editor
