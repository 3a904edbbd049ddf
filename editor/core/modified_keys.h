#pragma once
// Which key presses mark the script as changed. Keys that only move or ask for something,
// and a single modifier held alone (shortcuts such as copy), leave it unchanged.
namespace editor {

enum class EditorKey {
    Navigation,     // arrows, Page Up/Down, Home, End, Insert
    FunctionKey,    // F1 to F12
    EditShortcut,   // paste, cut, undo, redo: they change the text whatever modifier they use
    Other,
};

struct KeyModifiers {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
};

bool KeyMarksModified(EditorKey key, KeyModifiers modifiers);

}  // namespace editor
