#pragma once
// The editor pane as lines of UTF-8 text for the editor's rules. An empty pane has no lines.
#include "editor/core/script_editor.h"

namespace editor {

class TSRichEdit;

class RichEditLines : public TextPane {
public:
    explicit RichEditLines(TSRichEdit& edit) : edit_(edit) {}

    std::vector<std::string> lines() const override;
    int lineCount() const override;
    // Replaces the text with change notifications held back, so it does not count as typing,
    // nor as an edit to undo.
    std::vector<std::vector<std::string>> setLines(const std::vector<std::string>& lines) override;

private:
    TSRichEdit& edit_;
};

}  // namespace editor
