#pragma once
// What the editor pane's insert lists and server-type menu offer, and the text they write.
#include <span>
#include <string>
#include <string_view>

namespace editor {

// The 66 command templates of the command list, in list order.
std::span<const std::string_view> CommandTemplates();

// The 13 entries of the server-type list of the context menu.
std::span<const std::string_view> ServerTypeListNames();

struct ServerMenuItem {
    std::string_view caption;
    int index;  // into ServerTypeNames (server_type_names.h); -1 for the separator
};
std::span<const ServerMenuItem> ServerMenuItems();

// Does the caret line, as it read before a key took effect, ask for the server-type menu?
bool OpensServerTypeMenu(std::string_view caretLineBeforeKey);

// The caret line rewritten for a chosen server type: the text up to its first "=" (none when
// it has none), then the name in double quotes; the rest of the old line is dropped.
std::string ServerTypeLine(std::string_view caretLine, int serverTypeIndex);

}  // namespace editor
