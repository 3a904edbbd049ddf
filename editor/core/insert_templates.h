#pragma once
// The editor pane's command templates, and the line that its server-type menu writes.
#include <span>
#include <string>
#include <string_view>

namespace editor {

// The 66 command templates of the command list, in list order.
std::span<const std::string_view> CommandTemplates();

// Does the caret line, as it read before a key took effect, ask for the server-type menu?
bool OpensServerTypeMenu(std::string_view caretLineBeforeKey);

// The caret line rewritten for a chosen server type: the text up to its first "=" (none when
// it has none), then the name in double quotes; the rest of the old line is dropped.
std::string ServerTypeLine(std::string_view caretLine, int serverTypeIndex);

}  // namespace editor
