#include "editor/core/editor_messages.h"

#include "runner/script/file_names.h"

namespace editor {

std::string DeleteScriptQuestion(const std::string& path) {
    return "Delete script: \"" + runner::ExtractFileName(path) + "\"?";
}

std::string ReplaceFileQuestion(const std::string& path) {
    return runner::ExtractFileName(path) + " already exists.\rDo you want to replace it?";
}

}  // namespace editor
