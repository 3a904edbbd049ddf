#pragma once
// Windows that open centred on the screen rather than over the window that opened them.
class QWidget;

namespace editor {

// Moves `window` (sized to its contents unless it was given a size) to the middle of the
// screen that shows its parent, or of the primary screen for a window without one.
void CentreOnScreen(QWidget& window);

}  // namespace editor
