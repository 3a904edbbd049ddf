// A script of 50,000 lines opens whole and coloured to its last line (its speed is measured by
// bench_editor_open).
#include "editor_window_rig.h"

#include "editor/ui/editor_aids_setup.h"
#include "editor/ui/s_rich_edit.h"
#include "platform/dialup.h"

#include <QListWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

using editortest::WindowRig;

// A cursor's charFormat describes the character before its position, so the position goes one past
// the wanted column: column 0 is read from position 1. It reports formats stored in the document
// itself, not ones laid over it by a syntax highlighter.
QColor ColourAt(const editor::TSRichEdit& edit, int line, int column) {
    QTextCursor at(edit.document()->findBlockByNumber(line));
    at.setPosition(at.position() + column + 1);
    return at.charFormat().foreground().color();
}

TEST(BigScript, OpensWholeAndColouredToTheLastLine) {
    constexpr int Lines = 50000;
    WindowRig rig;
    std::string script;
    for (int i = 0; i < Lines; ++i)
        script += i % 3 == 0 ? "; step " + std::to_string(i) + "\r\n" : "GET \"f" + std::to_string(i) + "\" \"g\"\r\n";
    rig.writeScript("big.ftp", script);
    new editor::EditorAids(*rig.window, nullptr, rig.program.file("wizard.ini").string());
    rig.window->reloadScriptList();
    rig.window->show();
    // Selecting the row opens the script, so the editor aids have to exist before this.
    rig.window->scriptList()->setCurrentRow(0);

    const editor::TSRichEdit& edit = *rig.window->richEdit();
    // The text ends with a line break, yet no empty block may follow the last line.
    ASSERT_EQ(edit.document()->blockCount(), Lines);
    EXPECT_EQ(edit.document()->lastBlock().text(), "GET \"f49999\" \"g\"");
    // Samples both kinds at the start and at the end: 0 and 49998 are comments, while 1, 25000 and
    // 49999 are commands.
    for (int line : {0, 1, Lines / 2, Lines - 2, Lines - 1}) {
        const bool comment = line % 3 == 0;
        EXPECT_EQ(ColourAt(edit, line, 0), comment ? QColor(255, 0, 0) : QColor(0, 0, 255)) << line;
        if (!comment) {
            // Column 4 is the quote after "GET ", so the command colour must have ended with the
            // word.
            EXPECT_EQ(ColourAt(edit, line, 4), edit.palette().color(QPalette::Text)) << line;
        }
    }
    EXPECT_EQ(edit.CaretLine(), 0);
    EXPECT_FALSE(rig.window->modified());
    EXPECT_FALSE(edit.document()->isUndoAvailable()) << "opening is not an edit to undo";
}

}  // namespace
