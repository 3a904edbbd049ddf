/*
 * Checks on live widgets where the text control puts its caret, which line it reports and when it
 * signals scrolling. Positions count characters from the start of the text, a line break being
 * one; lines and columns count from 0. The tests for moving the caret select some text beforehand,
 * so they also show that the move drops the selection.
 */
#include "editor/ui/s_rich_edit.h"
#include "ui/offscreen_app.h"

#include <QScrollBar>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

struct LineRow {
    const char* rule;
    QString text;
    int gotoLine;
    int expectedPosition;
};

TEST(TSRichEdit, GotoLine) {
    uitest::App();
    const QString threeLines = "first\nsecond line\nthird";
    const std::vector<LineRow> rows = {
        {"negative_line_goes_to_line_0", threeLines, -5, 0},
        {"line_beyond_the_text_goes_to_the_last_line", threeLines, 99, 18},
        {"middle_line_first_character", threeLines, 1, 6},
        {"empty_control_stays_at_0", "", 0, 0},
    };
    for (const auto& row : rows) {
        editor::TSRichEdit edit;
        edit.setPlainText(row.text);
        // An empty text has no position 1 to select from, so that row starts with the caret at 0.
        if (!row.text.isEmpty()) {
            QTextCursor cursor(edit.document());
            cursor.setPosition(1);
            cursor.setPosition(row.text.size(), QTextCursor::KeepAnchor);
            edit.setTextCursor(cursor);
        }
        edit.GotoLine(row.gotoLine);
        EXPECT_EQ(edit.textCursor().position(), row.expectedPosition) << row.rule;
        EXPECT_FALSE(edit.textCursor().hasSelection()) << row.rule << ": nothing selected";
    }
}

TEST(TSRichEdit, GotoColumnStaysOnTheCaretLine) {
    uitest::App();
    editor::TSRichEdit edit;
    edit.setPlainText("0123456789\nnext");
    struct Row {
        const char* rule;
        int column;
        int expectedPosition;
    };
    // Column 1000 stops at 10, before the line break; position 11 would already be the start of
    // "next".
    const std::vector<Row> rows = {
        {"column_beyond_the_line_stops_after_its_last_character", 1000, 10},
        {"negative_column_is_0", -3, 0},
        {"column_inside_the_line", 4, 4},
    };
    for (const auto& row : rows) {
        // Each row starts from the same state, with the first two characters selected.
        edit.GotoLine(0);
        QTextCursor select = edit.textCursor();
        select.setPosition(2, QTextCursor::KeepAnchor);
        edit.setTextCursor(select);
        edit.GotoColumn(row.column);
        EXPECT_EQ(edit.textCursor().position(), row.expectedPosition) << row.rule;
        EXPECT_FALSE(edit.textCursor().hasSelection()) << row.rule;
        EXPECT_EQ(edit.CaretLine(), 0) << row.rule;
    }
}

TEST(TSRichEdit, CaretLineIsTheLineOfTheSelectionStart) {
    uitest::App();
    editor::TSRichEdit edit;
    edit.setPlainText("a\nbb\nccc\ndddd");
    QTextCursor cursor(edit.document());
    cursor.setPosition(12);
    cursor.setPosition(3, QTextCursor::KeepAnchor);  // selection from line 3 back to line 1
    edit.setTextCursor(cursor);
    EXPECT_EQ(edit.CaretLine(), 1);
}

TEST(TSRichEdit, ReportsScrolling) {
    uitest::App();
    editor::TSRichEdit edit;
    edit.resize(200, 100);
    QStringList lines;
    // 200 lines of 300 characters exceed the 200 by 100 control both ways. Without a range to
    // scroll, setValue would be clamped to the old value and signal nothing.
    for (int i = 0; i < 200; ++i) lines << QString(300, QChar('x'));
    edit.setPlainText(lines.join('\n'));
    edit.show();
    int horizontal = 0, vertical = 0;
    QObject::connect(&edit, &editor::TSRichEdit::OnHScroll, [&] { ++horizontal; });
    QObject::connect(&edit, &editor::TSRichEdit::OnVScroll, [&] { ++vertical; });
    edit.verticalScrollBar()->setValue(50);
    EXPECT_EQ(vertical, 1);
    // Each direction must fire its own signal only.
    EXPECT_EQ(horizontal, 0);
    edit.horizontalScrollBar()->setValue(40);
    EXPECT_EQ(horizontal, 1);
}

}  // namespace
