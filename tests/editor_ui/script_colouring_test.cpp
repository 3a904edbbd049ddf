/*
 * Colours script lines in a text control and reads the format of single characters back from its
 * document. The first test covers the rules for comments, labels and keywords over a whole text.
 * The others colour single lines or non-ASCII text to check what earlier formatting leaves behind,
 * where the caret ends, what a call from within the change signal does and how columns are
 * counted. Each test builds its own control and colouring, so no formatting carries over between
 * them.
 */
#include "editor/ui/script_colouring.h"

#include "editor/ui/s_rich_edit.h"
#include "ui/offscreen_app.h"

#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

// The format of the character at `column` of `line`.
QTextCharFormat FormatAt(const editor::TSRichEdit& edit, int line, int column) {
    QTextCursor cursor(edit.document()->findBlockByNumber(line));
    // A cursor's charFormat describes the character before it, hence the extra 1: column 0 is read
    // from just behind the first character.
    cursor.setPosition(cursor.position() + column + 1);
    return cursor.charFormat();
}

bool IsBlueBold(const QTextCharFormat& f) {
    return f.foreground().color() == QColor(0, 0, 255) && f.fontWeight() == QFont::Bold;
}
bool IsRed(const QTextCharFormat& f) { return f.foreground().color() == QColor(255, 0, 0); }
bool IsPlain(const QTextCharFormat& f, const QColor& text) {
    return f.foreground().color() == text && f.fontWeight() != QFont::Bold;
}
// Asks whether a foreground was set at all, and not which colour it has. Text coloured with the
// normal text colour has the property and so is not untouched.
bool IsUntouched(const QTextCharFormat& f) { return !f.hasProperty(QTextFormat::ForegroundBrush); }

// The order of the members matters: colouring keeps working on edit, so edit is built before it
// and destroyed after it.
struct Pane {
    QApplication& app = uitest::App();  // before any widget
    editor::TSRichEdit edit;
    editor::ScriptColouring colouring{edit};
    QColor text;
    explicit Pane(const QString& script) {
        edit.setPlainText(script);
        // Taken from the control's palette, since the normal text colour depends on the desktop's
        // style.
        text = edit.palette().color(QPalette::Text);
    }
};

TEST(ScriptColouring, CommentsLabelsAndKeywords) {
    Pane pane("  ; note\n  :Jump1  \nHOST=\"x\"\nget \"a\"\nnothing here\n   ");
    // Moves the caret off the first line, so that finding it there afterwards shows that
    // ColourAllLines put it there.
    pane.edit.GotoLine(3);
    pane.colouring.ColourAllLines();
    const auto& e = pane.edit;
    struct Row {
        const char* rule;
        int line, column;
        std::function<bool(const QTextCharFormat&)> holds;
    };
    // In "  :Jump1  " the colon is at column 2, the "1" at 7 and the first trailing blank at 8. In
    // the HOST line the "T" is at 3 and the "=" at 4. These columns are the borders where the
    // format has to change.
    const std::vector<Row> rows{
        {"comment_red_from_first_column", 0, 0, IsRed},
        {"comment_red_to_its_end", 0, 7, IsRed},
        {"label_leading_blanks_untouched", 1, 0, IsUntouched},
        {"label_colon_blue_bold", 1, 2, IsBlueBold},
        {"label_text_blue_bold", 1, 7, IsBlueBold},
        {"label_trailing_blanks_plain", 1, 8, [&](const QTextCharFormat& f) { return IsPlain(f, pane.text); }},
        {"host_keyword_four_letters", 2, 3, IsBlueBold},
        {"host_equals_plain", 2, 4, [&](const QTextCharFormat& f) { return IsPlain(f, pane.text); }},
        {"lower_case_keyword", 3, 2, IsBlueBold},
        {"keyword_blank_plain", 3, 3, [&](const QTextCharFormat& f) { return IsPlain(f, pane.text); }},
        {"line_without_keyword_untouched", 4, 0, IsUntouched},
        {"blank_line_untouched", 5, 0, IsUntouched},
    };
    for (const auto& row : rows) EXPECT_TRUE(row.holds(FormatAt(e, row.line, row.column))) << row.rule;
    EXPECT_EQ(e.CaretLine(), 0) << "whole_text_leaves_the_caret_at_the_first_line";
    EXPECT_EQ(e.textCursor().position(), 0);
}

TEST(ScriptColouring, FormerFormattingStaysWhereNoRuleApplies) {
    Pane pane("CONNECT\n;nothing");
    pane.colouring.ColourLine(0);
    pane.colouring.ColourLine(1);
    // The keyword line becomes a comment: red, its letters stay bold.
    QTextCursor first(pane.edit.document()->findBlockByNumber(0));
    // Moves the "C" to column 1, the column checked below.
    first.insertText(";");
    pane.colouring.ColourLine(0);
    EXPECT_TRUE(IsRed(FormatAt(pane.edit, 0, 1)));
    EXPECT_EQ(FormatAt(pane.edit, 0, 1).fontWeight(), QFont::Bold);
    // The comment loses its ";" and begins with no keyword: it stays red.
    QTextCursor second(pane.edit.document()->findBlockByNumber(1));
    second.deleteChar();
    pane.colouring.ColourLine(1);
    EXPECT_TRUE(IsRed(FormatAt(pane.edit, 1, 0)));
}

TEST(ScriptColouring, CaretStaysAndNothingIsSelected) {
    Pane pane("CONNECT\nGET \"a\" \"b\"");
    QTextCursor caret = pane.edit.textCursor();
    caret.setPosition(10);
    caret.setPosition(12, QTextCursor::KeepAnchor);
    pane.edit.setTextCursor(caret);
    pane.colouring.ColourLine(1);
    EXPECT_EQ(pane.edit.textCursor().position(), 10);
    EXPECT_FALSE(pane.edit.textCursor().hasSelection());
}

TEST(ScriptColouring, ASecondCallWhileColouringReturnsAtOnce) {
    Pane pane("CONNECT\nDISCONNECT");
    int nested = 0;
    bool busySeen = false;
    // Calls the colouring again from within its own change signal. If that call formatted text, it
    // would fire the signal once more and could go on without end.
    QObject::connect(&pane.edit, &QTextEdit::textChanged, [&] {
        ++nested;
        busySeen = busySeen || pane.colouring.ColouringBusy();
        pane.colouring.ColourLine(1);
    });
    pane.colouring.ColourLine(0);
    EXPECT_GT(nested, 0) << "formatting_fires_the_change_signal";
    EXPECT_TRUE(busySeen);
    EXPECT_TRUE(IsBlueBold(FormatAt(pane.edit, 0, 0)));
    EXPECT_TRUE(IsUntouched(FormatAt(pane.edit, 1, 0))) << "nested_call_changed_nothing";
    // The busy mark must be cleared at the end, or later calls would return at once as well.
    EXPECT_FALSE(pane.colouring.ColouringBusy());
}

TEST(ScriptColouring, ColumnsCountNonAsciiText) {
    // Columns count characters and not UTF-8 bytes: the "ü" is at column 6 of the comment and the
    // "x" at column 9 of the second line. Counted in bytes, the "ä" would take two and push the
    // "x" to 10.
    Pane pane("  ; äöü\n GET \"ä\" x");
    pane.colouring.ColourAllLines();
    EXPECT_TRUE(IsRed(FormatAt(pane.edit, 0, 6)));
    EXPECT_TRUE(IsBlueBold(FormatAt(pane.edit, 1, 3)));
    EXPECT_TRUE(IsPlain(FormatAt(pane.edit, 1, 9), pane.text)) << "last_character_plain";
}

}  // namespace
