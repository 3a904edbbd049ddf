// Saving a script writes back every line the user did not touch as the bytes it was read with,
// however the pane showed it: a U+2029 or U+FDD0 inside a line, Latin-1 text beside a typed
// character that Latin-1 lacks, a byte-order mark. And a script can be saved whatever its name.
#include "editor/ui/editor_aids_setup.h"
#include "editor/ui/s_rich_edit.h"
#include "platform/dialup.h"
#include "editor_window_rig.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using editortest::WindowRig;

const std::string kParagraph = "\xE2\x80\xA9";  // U+2029
const std::string kFrameStart = "\xEF\xB7\x90";  // U+FDD0
const std::string kFrameEnd = "\xEF\xB7\x91";    // U+FDD1

// Opens the script in the window as the user does: picked in the list.
void Open(WindowRig& rig, const std::string& name) {
    new editor::EditorAids(*rig.window, nullptr, rig.program.file("vorlane.INI").string());
    rig.window->reloadScriptList();
    rig.window->show();
    const auto items = rig.window->scriptList()->findItems(QString::fromStdString(name), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name;
    rig.window->scriptList()->setCurrentItem(items.front());
}

// Types `typed` at the end of the pane's line that reads `line`, key by key.
void TypeAtTheEndOf(editor::TSRichEdit& edit, const QString& line, const QString& typed) {
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        if (block.text() != line) continue;
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock);
        edit.setTextCursor(cursor);
        edit.setFocus();
        for (const QChar character : typed) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QCoreApplication::sendEvent(&edit, &key);
        }
        return;
    }
    ADD_FAILURE() << "no line " << line.toStdString();
}

TEST(UntouchedLines, ASaveAfterAnEditElsewhereWritesThemByteForByte) {
    struct Row {
        const char* rule;
        std::string file;
        int paneLines;  // the pane ends a line at U+2029, U+FDD0 and U+FDD1
        QString editedLine;
        QString typed;
        std::string saved;
    };
    const std::vector<Row> rows = {
        {"paragraph_separators_inside_lines",
         "LET A=one" + kParagraph + "two\r\nLET B=x" + kFrameStart + "y" + kFrameEnd + "z\r\nLET C=3\r\n", 6, "LET C=3", "4",
         "LET A=one" + kParagraph + "two\r\nLET B=x" + kFrameStart + "y" + kFrameEnd + "z\r\nLET C=34\r\n"},
        {"latin1_lines_beside_a_euro_sign", "; Gr\xF6\xDF" "e\r\nLOCAL-CD \"/data/caf\xE9\"\r\nLET P=10\r\n", 3, "LET P=10",
         QString::fromUtf8(" \xE2\x82\xAC"),
         "; Gr\xF6\xDF" "e\r\nLOCAL-CD \"/data/caf\xE9\"\r\nLET P=10 \xE2\x82\xAC\r\n"},
        {"latin1_letter_typed_into_latin1", "; caf\xE9\r\nLET Q=1\r\n", 2, "LET Q=1", QString::fromUtf8("\xC3\xA9"),
         "; caf\xE9\r\nLET Q=1\xE9\r\n"},
        {"mark_and_separator_in_the_first_line", "\xEF\xBB\xBF; one" + kParagraph + "two\r\nLET D=1\r\n", 3, "LET D=1", "2",
         "\xEF\xBB\xBF; one" + kParagraph + "two\r\nLET D=12\r\n"},
    };
    for (const Row& row : rows) {
        WindowRig rig;
        rig.writeScript("job.ftp", row.file);
        Open(rig, "job.ftp");
        EXPECT_EQ(rig.window->richEdit()->document()->blockCount(), row.paneLines) << row.rule;
        TypeAtTheEndOf(*rig.window->richEdit(), row.editedLine, row.typed);
        ASSERT_TRUE(rig.window->modified()) << row.rule;
        rig.window->button("SaveBtn")->click();
        EXPECT_TRUE(rig.errors.empty()) << row.rule;
        EXPECT_EQ(fixtures::ReadFileBytes(rig.script("job.ftp")), row.saved) << row.rule;
    }
}

// The temporary file beside a script whose name is near the limit of 255 bytes keeps within it.
TEST(UntouchedLines, AScriptWithANameOf250BytesIsSaved) {
    WindowRig rig;
    const std::string name = std::string(246, 'n') + ".ftp";
    rig.writeScript(name, "LET A=1\r\n");
    Open(rig, name);
    TypeAtTheEndOf(*rig.window->richEdit(), "LET A=1", "2");
    rig.window->button("SaveBtn")->click();
    EXPECT_TRUE(rig.errors.empty()) << rig.errors.front().toStdString();
    EXPECT_FALSE(rig.window->modified());
    EXPECT_EQ(fixtures::ReadFileBytes(rig.script(name)), "LET A=12\r\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(rig.program.path() / "Scripts"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{name}) << "no temporary file left";
}

}  // namespace
