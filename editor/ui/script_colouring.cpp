#include "editor/ui/script_colouring.h"

#include "editor/core/keyword_colouring.h"
#include "editor/ui/s_rich_edit.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

#include <string>

namespace editor {

namespace {

// One byte per UTF-16 unit, so the columns the rules give are the pane's columns; keywords,
// blanks and control characters are ASCII, everything else only needs to stay "not a blank".
std::string ColumnBytes(const QString& line) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(line.size()));
    for (QChar c : line) bytes.push_back(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '\x80');
    return bytes;
}

QTextCharFormat FormatOf(LineFormat format, const QColor& windowText) {
    QTextCharFormat f;
    switch (format) {
    case LineFormat::Comment:
        f.setForeground(QColor(255, 0, 0));
        break;
    case LineFormat::Keyword:
        f.setForeground(QColor(0, 0, 255));
        f.setFontWeight(QFont::Bold);
        f.setFontItalic(false);
        f.setFontUnderline(false);
        f.setFontStrikeOut(false);
        break;
    case LineFormat::WindowText:
        f.setForeground(windowText);
        f.setFontWeight(QFont::Normal);
        f.setFontItalic(false);
        f.setFontUnderline(false);
        f.setFontStrikeOut(false);
        break;
    }
    return f;
}

// The rules' ranges of `block` merged into its characters, within the cursor's edit block.
void ApplyRanges(QTextCursor& cursor, const QTextBlock& block, const QColor& windowText) {
    for (const auto& range : editor::ColourLine(ColumnBytes(block.text()))) {
        if (range.length <= 0) continue;
        cursor.setPosition(block.position() + range.start);
        cursor.setPosition(block.position() + range.start + range.length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(FormatOf(range.format, windowText));
    }
}

struct BusyFlag {
    bool& flag;
    explicit BusyFlag(bool& busy) : flag(busy) { flag = true; }
    ~BusyFlag() { flag = false; }
};

}  // namespace

void ScriptColouring::ColourLine(int index) {
    if (busy_) return;
    const BusyFlag busy(busy_);
    const QTextBlock block = edit_.document()->findBlockByNumber(index);
    if (!block.isValid()) return;

    QTextCursor cursor(edit_.document());
    // Part of the edit that caused it, so one undo takes back the typing and its colours.
    cursor.joinPreviousEditBlock();
    ApplyRanges(cursor, block, edit_.palette().color(QPalette::Text));
    cursor.endEditBlock();

    QTextCursor caret = edit_.textCursor();
    if (caret.hasSelection()) {
        caret.setPosition(caret.selectionStart());
        edit_.setTextCursor(caret);
    }
}

void ScriptColouring::ColourLines(const std::vector<int>& indexes) {
    if (busy_) return;
    const BusyFlag busy(busy_);
    QTextDocument& document = *edit_.document();
    const QColor windowText = edit_.palette().color(QPalette::Text);
    QTextCursor cursor(&document);
    cursor.joinPreviousEditBlock();
    for (int index : indexes)
        if (const QTextBlock block = document.findBlockByNumber(index); block.isValid())
            ApplyRanges(cursor, block, windowText);
    cursor.endEditBlock();
}

// Every line in one edit: the document is laid out again once, at its end, instead of once per
// line, which grew with the square of the lines. A whole new text has nothing to undo, so no
// undo steps are kept for its colours.
void ScriptColouring::ColourAllLines() {
    if (busy_) return;
    const BusyFlag busy(busy_);
    QTextDocument& document = *edit_.document();
    edit_.setUpdatesEnabled(false);
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    const QColor windowText = edit_.palette().color(QPalette::Text);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        ApplyRanges(cursor, block, windowText);
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
    edit_.GotoLine(0);
    edit_.setUpdatesEnabled(true);
}

}  // namespace editor
