/*
 * Works out the user's home, data and config folders, from the environment or below a given
 * folder, and looks up desktop folders such as the one for documents. The other methods build on
 * the three stored paths; the code creates no folder.
 */
#include "editor/core/xdg_folders.h"

#include "platform/home_folder.h"
#include "platform/text.h"

#include <cstdlib>
#include <fstream>

namespace editor {

namespace {

// getenv() returns null for an unset variable, and a std::string must not be built from null.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// An XDG base folder must be absolute; anything else counts as unset.
std::string BaseFolder(const char* name, const std::string& fallback) {
    std::string value = Environment(name);
    return !value.empty() && value.front() == '/' ? value : fallback;
}

}  // namespace

XdgHomes XdgHomes::FromEnvironment() {
    XdgHomes homes;
    homes.home = platform::AccountHome();
    homes.dataHome = BaseFolder("XDG_DATA_HOME", homes.home + "/.local/share");
    homes.configHome = BaseFolder("XDG_CONFIG_HOME", homes.home + "/.config");
    return homes;
}

XdgHomes XdgHomes::Below(const std::string& folder) {
    return {folder + "/home", folder + "/data", folder + "/config"};
}

// The first usable line for the name wins; one without enclosing quotes or with a relative path is
// skipped. A file that cannot be opened yields no lines, so the fallback applies.
std::string XdgHomes::userDir(std::string_view name, std::string_view fallback) const {
    // Lines look like XDG_DESKTOP_DIR="$HOME/Desktop"; only $HOME is expanded.
    std::ifstream file(configHome + "/user-dirs.dirs");
    const std::string key = "XDG_" + std::string(name) + "_DIR=";
    for (std::string line; std::getline(file, line);) {
        line = platform::Trim(line);
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        // With home /home/u, $HOME/Desktop gives /home/u/Desktop.
        if (value.rfind("$HOME", 0) == 0) return home + value.substr(5);
        if (!value.empty() && value.front() == '/') return value;
    }
    return home + "/" + std::string(fallback);
}

std::vector<std::string> XdgHomes::environment() const {
    return {"HOME=" + home, "XDG_DATA_HOME=" + dataHome, "XDG_CONFIG_HOME=" + configHome};
}

}  // namespace editor
