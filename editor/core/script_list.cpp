/*
 * Holds a sorted snapshot of one folder's script names and an index into it. Files added or
 * removed later show up only after update, which also clears the selection, so a caller that wants
 * to keep it must select again, for example through applyFilePath.
 */
#include "editor/core/script_list.h"

#include "platform/text.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace editor {

bool IsScriptFileName(const std::string& name) {
    // A file named just ".ftp" is not listed.
    return name.size() > 4 && platform::SameText(std::string_view(name).substr(name.size() - 4), ".ftp");
}

ScriptList::ScriptList(std::string folder) : folder_(std::move(folder)) { update(); }

std::string ScriptList::fileName() const {
    if (selected_ < 0) return {};
    return (fs::path(folder_) / names_[static_cast<std::size_t>(selected_)]).string();
}

void ScriptList::select(int index) {
    // Keeps selected_ at -1 or inside names_, which fileName relies on when it indexes.
    selected_ = (index >= 0 && index < static_cast<int>(names_.size())) ? index : -1;
}

void ScriptList::update() {
    names_.clear();
    selected_ = -1;
    std::error_code error;
    // A folder that cannot be read ends the loop without an exception, keeping the names found so
    // far.
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        std::string name = it->path().filename().string();
        if (IsScriptFileName(name) && it->is_regular_file(ignored)) names_.push_back(std::move(name));
    }
    std::sort(names_.begin(), names_.end(), [](const std::string& a, const std::string& b) {
        const std::string upperA = platform::UpperCase(a), upperB = platform::UpperCase(b);
        // Names that differ only in case fall back to an exact comparison, so their order is
        // fixed.
        return upperA != upperB ? upperA < upperB : a < b;
    });
}

void ScriptList::applyFilePath(const std::string& path) {
    if (path.empty()) return;
    const fs::path target(path);
    const std::string folder = target.parent_path().string();
    if (!folder.empty() && folder != folder_) {
        folder_ = folder;
        update();
    }
    const std::string name = target.filename().string();
    auto found = std::find(names_.begin(), names_.end(), name);
    select(found == names_.end() ? -1 : static_cast<int>(found - names_.begin()));
}

}  // namespace editor
