#pragma once
// The per-user folders of the desktop that the deployment commands write into: the XDG base
// folders, the XDG user folders, and the file manager's scripts folder that serves as the
// "Send To" menu. Tests point them at temporary folders.
#include <string>
#include <string_view>
#include <vector>

namespace editor {

struct XdgHomes {
    std::string home;
    std::string dataHome;    // $XDG_DATA_HOME, else ~/.local/share
    std::string configHome;  // $XDG_CONFIG_HOME, else ~/.config

    static XdgHomes FromEnvironment();
    // Both base folders below one folder, as tests use them.
    static XdgHomes Below(const std::string& folder);

    // An XDG user folder ("DESKTOP", "DOCUMENTS", "TEMPLATES") from user-dirs.dirs; when it is
    // not set there, the home folder followed by `fallback`.
    std::string userDir(std::string_view name, std::string_view fallback) const;
    // The file manager's scripts folder: its entries are the "Send To" menu.
    std::string sendToFolder() const { return dataHome + "/nautilus/scripts"; }
    // "NAME=value" entries that give a child program these folders.
    std::vector<std::string> environment() const;
};

}  // namespace editor
