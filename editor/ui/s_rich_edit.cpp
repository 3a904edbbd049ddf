/*
 * Sets the pane up for plain, unwrapped text and converts between the caret's position and line
 * and column numbers. GotoColumn stays on the line the caret is in, so a jump to a line and column
 * needs GotoLine first.
 */
#include "editor/ui/s_rich_edit.h"

#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace editor {

TSRichEdit::TSRichEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

int TSRichEdit::CaretLine() const {
    return document()->findBlock(textCursor().selectionStart()).blockNumber();
}

int TSRichEdit::lineCount() const { return document()->blockCount(); }

void TSRichEdit::GotoLine(int line) {
    line = std::clamp(line, 0, document()->blockCount() - 1);
    QTextCursor cursor(document()->findBlockByNumber(line));
    setTextCursor(cursor);
}

void TSRichEdit::GotoColumn(int column) {
    const QTextBlock block = document()->findBlockByNumber(CaretLine());
    // The block's length counts its paragraph separator: a line of 5 characters has length 6, so
    // column 5, behind the last character, is the highest.
    column = std::clamp(column, 0, block.length() - 1);
    QTextCursor cursor(document());
    cursor.setPosition(block.position() + column);
    setTextCursor(cursor);
}

void TSRichEdit::scrollContentsBy(int dx, int dy) {
    QTextEdit::scrollContentsBy(dx, dy);
    if (dx != 0) emit OnHScroll();
    if (dy != 0) emit OnVScroll();
}

}  // namespace editor
