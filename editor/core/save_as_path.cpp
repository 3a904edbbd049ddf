/*
 * Splits the chosen path, alters the name alone and joins both again.
 */
#include "editor/core/save_as_path.h"

#include "runner/script/file_names.h"

#include <algorithm>

namespace editor {

std::string SaveAsPath(const std::string& chosenPath) {
    const std::string folder = runner::ExtractFilePath(chosenPath);
    std::string name = runner::ExtractFileName(chosenPath);
    std::replace(name.begin(), name.end(), ' ', '_');
    // Any dot counts as an extension: "my script" becomes "my_script.ftp", "v1.2" stays.
    if (!name.empty() && name.find('.') == std::string::npos) name += ".ftp";
    return folder + name;
}

}  // namespace editor
