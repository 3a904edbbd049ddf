#pragma once
// The list of script files on the left of the editor: the "*.ftp" files of one folder, sorted
// by name without regard to case, and at most one selected entry.
#include <string>
#include <vector>

namespace editor {

class ScriptList {
public:
    explicit ScriptList(std::string folder);

    const std::string& folder() const { return folder_; }
    const std::vector<std::string>& names() const { return names_; }
    int selectedIndex() const { return selected_; }
    // Full path of the selected entry; empty when nothing is selected.
    std::string fileName() const;

    // -1, or an index outside the list, selects nothing.
    void select(int index);
    // Re-reads the folder; the selection is cleared.
    void update();
    // Shows the folder of `path` and selects its file when the folder lists it; an empty
    // path does nothing.
    void applyFilePath(const std::string& path);

private:
    std::string folder_;
    std::vector<std::string> names_;
    int selected_ = -1;
};

// Does `name` match the list's mask "*.ftp" (the extension compared without regard to case)?
[[nodiscard]] bool IsScriptFileName(const std::string& name);

}  // namespace editor
