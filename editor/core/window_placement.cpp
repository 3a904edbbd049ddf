/*
 * Loads and stores the main window's position, size, list width and maximized state as integers in
 * one ini section. Reading and writing must use the same key names, or a stored value would not be
 * found again. A failed save is reported through the returned error code.
 */
#include "editor/core/window_placement.h"

#include "platform/ini_file.h"

namespace editor {

namespace {
constexpr std::string_view Section = "ScriptMainScreen";
}

WindowPlacement ReadWindowPlacement(const std::string& iniPath) {
    const platform::IniFile ini(iniPath);
    WindowPlacement placement;
    // The struct's own initial value is passed as the fallback for a missing key.
    placement.left = ini.readInteger(Section, "Left", placement.left);
    placement.top = ini.readInteger(Section, "Top", placement.top);
    placement.width = ini.readInteger(Section, "Width", placement.width);
    placement.height = ini.readInteger(Section, "Height", placement.height);
    placement.listWidth = ini.readInteger(Section, "Panel1.Width", placement.listWidth);
    // Any number but 0 counts as maximized; writing stores 1 or 0.
    placement.maximized = ini.readInteger(Section, "Maximized", 0) != 0;
    return placement;
}

std::error_code WriteWindowPlacement(const std::string& iniPath, const WindowPlacement& placement) {
    platform::IniFile ini(iniPath);
    ini.writeInteger(Section, "Left", placement.left);
    ini.writeInteger(Section, "Top", placement.top);
    ini.writeInteger(Section, "Width", placement.width);
    ini.writeInteger(Section, "Height", placement.height);
    ini.writeInteger(Section, "Panel1.Width", placement.listWidth);
    ini.writeInteger(Section, "Maximized", placement.maximized ? 1 : 0);
    return ini.save();
}

}  // namespace editor
