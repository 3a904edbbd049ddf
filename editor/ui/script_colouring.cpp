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

}  // namespace

void ScriptColouring::ColourLine(int index) {
    if (busy_) return;
    busy_ = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{busy_};

    const QTextBlock block = edit_.document()->findBlockByNumber(index);
    if (!block.isValid()) return;
    const auto ranges = editor::ColourLine(ColumnBytes(block.text()));
    if (ranges.empty()) return;

    const QColor windowText = edit_.palette().color(QPalette::Text);
    QTextCursor cursor(edit_.document());
    // Part of the edit that caused it, so one undo takes back the typing and its colours.
    cursor.joinPreviousEditBlock();
    for (const auto& range : ranges) {
        if (range.length <= 0) continue;
        cursor.setPosition(block.position() + range.start);
        cursor.setPosition(block.position() + range.start + range.length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(FormatOf(range.format, windowText));
    }
    cursor.endEditBlock();

    QTextCursor caret = edit_.textCursor();
    if (caret.hasSelection()) {
        caret.setPosition(caret.selectionStart());
        edit_.setTextCursor(caret);
    }
}

void ScriptColouring::ColourAllLines() {
    edit_.setUpdatesEnabled(false);
    for (int i = 0; i < edit_.document()->blockCount(); ++i) ColourLine(i);
    edit_.GotoLine(0);
    edit_.setUpdatesEnabled(true);
}

}  // namespace editor
