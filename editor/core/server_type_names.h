#pragma once
// The server types the editor offers, in the order of its menu and lists, derived from the
// table that the runner reads too. The runner's "SERVERTYPE=" also knows "Netware"; the editor
// offers no entry for it.
#include <span>
#include <string_view>

namespace editor {

// The names the server-type menu writes, by menu index.
std::span<const std::string_view> ServerTypeNames();

// The entries of the server-type list of the context menu.
std::span<const std::string_view> ServerTypeListNames();

struct ServerMenuItem {
    std::string_view caption;
    int index;  // into ServerTypeNames; -1 for the separator
};
// The server-type menu: the automatic detection, a separator, then the named types.
std::span<const ServerMenuItem> ServerMenuItems();

// The list of the script wizard's server-type field.
std::span<const std::string_view> WizardServerTypeNames();

}  // namespace editor
