/*
 * Builds the texts that depend on a path, naming just its file-name part in the questions, and
 * prints the settings failure with the full path, since nobody is asked anything there.
 */
#include "editor/core/editor_messages.h"

#include "runner/script/file_names.h"

#include <cstdio>

namespace editor {

std::string DeleteScriptQuestion(const std::string& path) {
    return "Delete script: \"" + runner::ExtractSystemFileName(path) + "\"?";
}

std::string ReplaceFileQuestion(const std::string& path) {
    return runner::ExtractSystemFileName(path) + " already exists.\rDo you want to replace it?";
}

void ReportSettingsNotStored(const std::string& iniPath, const std::error_code& error) {
    std::fprintf(stderr, "vorlane: settings not stored in %s: %s\n", iniPath.c_str(), error.message().c_str());
}

}  // namespace editor
