#include "editor/core/editor_messages.h"

#include "runner/script/file_names.h"

namespace editor {

std::string DeleteScriptQuestion(const std::string& path) {
    return "Delete script: \"" + runner::ExtractSystemFileName(path) + "\"?";
}

std::string ReplaceFileQuestion(const std::string& path) {
    return runner::ExtractSystemFileName(path) + " already exists.\rDo you want to replace it?";
}

}  // namespace editor
