#include "editor/core/editor_messages.h"

#include "runner/script/file_names.h"

namespace editor {

std::string DeleteScriptQuestion(const std::string& path) {
    return "Delete script: \"" + runner::ExtractFileName(path) + "\"?";
}

}  // namespace editor
