/*
 * Decides by the kind of key first, then by the number of modifiers held.
 */
#include "editor/core/modified_keys.h"

namespace editor {

bool KeyMarksModified(EditorKey key, KeyModifiers modifiers) {
    if (key == EditorKey::Navigation || key == EditorKey::FunctionKey) return false;
    if (key == EditorKey::EditShortcut) return true;
    const int held = int(modifiers.shift) + int(modifiers.alt) + int(modifiers.ctrl);
    // None, two or three count as a change.
    return held != 1;
}

}  // namespace editor
