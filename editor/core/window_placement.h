#pragma once
// The main window's placement, the width of its script list and its maximised state, kept in
// "wembrisk.ini", section "ScriptMainScreen".
#include <string>
#include <system_error>

namespace editor {

struct WindowPlacement {
    int left = 159, top = 107, width = 574, height = 379;
    int listWidth = 106;
    bool maximized = false;
};

// The stored placement; the first start's defaults for a missing file or key.
[[nodiscard]] WindowPlacement ReadWindowPlacement(const std::string& iniPath);
// The error when the file could not be written (a read-only one is refused); the window then
// opens at the old place next time.
[[nodiscard]] std::error_code WriteWindowPlacement(const std::string& iniPath, const WindowPlacement& placement);

}  // namespace editor
