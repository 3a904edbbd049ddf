#pragma once
// The rich text pane of the editor: a text edit that reports scrolling and moves the caret by
// line and column. Lines and columns count from 0; a line is a paragraph (no word wrap).
#include <QTextEdit>

namespace editor {

class TSRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TSRichEdit(QWidget* parent = nullptr);

    // The line that holds the selection start.
    int CaretLine() const;
    // Caret at the first character of `line` (clamped to the text), nothing selected.
    void GotoLine(int line);
    // Caret at `column` of the caret line (clamped to its length), nothing selected.
    void GotoColumn(int column);
    int lineCount() const;

signals:
    void OnHScroll();
    void OnVScroll();

protected:
    void scrollContentsBy(int dx, int dy) override;
};

}  // namespace editor
