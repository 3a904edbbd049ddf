#pragma once
// Applies the keyword colouring to the editor pane, line by line. The formatting lives only in
// the pane; a line that begins with no keyword keeps the formatting it has.
#include <vector>

namespace editor {

class TSRichEdit;

class ScriptColouring {
public:
    explicit ScriptColouring(TSRichEdit& edit) : edit_(edit) {}

    // Colours line `index`; a call made while another one works (the pane's change signal
    // fires as formats change) returns at once. The caret stays, with nothing selected.
    void ColourLine(int index);
    // These lines in one edit joined to the edit before it, so that one undo takes back that
    // edit and its colours; the caret stays.
    void ColourLines(const std::vector<int>& indexes);
    // Every line, then the caret at the first line.
    void ColourAllLines();
    bool ColouringBusy() const { return busy_; }

private:
    TSRichEdit& edit_;
    bool busy_ = false;
};

}  // namespace editor
