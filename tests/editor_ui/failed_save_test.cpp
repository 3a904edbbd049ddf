// A save that fails, or a Save As dialog left with Cancel after the user chose to save, keeps the
// text in the pane, marked modified, and stops the close or switch that asked for it.
#include "editor_window_rig.h"

#include "editor/ui/s_rich_edit.h"
#include "fixtures/unprivileged.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QTextCursor>
#include <QToolButton>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using editortest::WindowRig;

// `name` must be the object name of an existing label, as the result of the search is used
// unchecked.
QString StatusText(const editor::MainWindow& window, const char* name) {
    return window.findChild<QLabel*>(name)->text();
}

// Gives -1 for a name that is not listed; as a current row, that would select nothing.
int RowOf(const editor::MainWindow& window, const QString& name) {
    const auto found = window.scriptList()->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? -1 : window.scriptList()->row(found.first());
}

// The user adds a line to the opened script.
void AddLine(editor::MainWindow& window) {
    // A cursor of its own edits the document without moving the pane's caret. The status label and
    // the Save button are then brought up to date by showModifiedDisplay.
    QTextCursor end(window.richEdit()->document());
    end.movePosition(QTextCursor::End);
    end.insertText("\nadded line");
    window.showModifiedDisplay();
}

TEST(FailedSave, KeepsTheTextAndStopsTheCommandThatAsked) {
    // Permission bits do not hold back root, so the saves below would succeed for a privileged
    // user.
    UNPRIVILEGED_TEST();
    struct Row {
        const char* path;
        bool lockScripts;  // the Scripts folder read-only; otherwise only the folder "locked" is
        std::deque<bool> answers;
        std::deque<std::optional<std::string>> saveAs;  // relative to the program folder
        std::function<void(editor::MainWindow&)> act;
        // Set where the script itself is removed before the save fails: the text is then expected
        // to be untitled instead of still belonging to a.ftp.
        bool scriptDeleted = false;
    };
    auto click = [](const char* name) { return [name](editor::MainWindow& w) { w.button(name)->click(); }; };
    auto trigger = [](const char* name) { return [name](editor::MainWindow& w) { w.action(name)->trigger(); }; };
    // In the rows that lock Scripts the save must fail although the permission bits of a.ftp
    // itself are left alone. The delete row keeps Scripts writable, because removing a file needs
    // write permission on its folder, and sends the Save As to "locked" instead; it uses up two
    // Yes answers.
    const std::vector<Row> rows = {
        {"save_button", true, {}, {}, click("SaveBtn")},
        {"save_as", true, {}, {"Scripts/copy.ftp"}, click("RxSpeedButton1")},
        {"switching_scripts", true, {true}, {},
         [](editor::MainWindow& w) { w.scriptList()->setCurrentRow(RowOf(w, "b.ftp")); }},
        {"closing", true, {true}, {}, [](editor::MainWindow& w) { EXPECT_FALSE(w.close()); }},
        {"new_from_template", true, {true}, {}, trigger("actionDefault")},
        {"empty_document", true, {true}, {}, trigger("actionEmptyDocument")},
        {"run_saves_first", true, {}, {}, click("RxSpeedButton3")},
        {"delete_then_save_as_elsewhere", false, {true, true}, {"locked/kept.ftp"}, click("RxSpeedButton4"), true},
    };
    for (const auto& row : rows) {
        WindowRig rig;
        rig.writeScript("a.ftp", "one\r\n");
        rig.writeScript("b.ftp", "two\r\n");
        std::filesystem::create_directory(rig.program.path() / "locked");
        chmod((rig.program.path() / "locked").c_str(), 0555);
        rig.window->reloadScriptList();
        rig.window->show();
        rig.window->scriptList()->setCurrentRow(RowOf(*rig.window, "a.ftp"));
        AddLine(*rig.window);
        // Locked only now, after the scripts have been written and a.ftp opened and edited. An
        // empty name makes script() give the Scripts folder itself.
        if (row.lockScripts) chmod(rig.script("").c_str(), 0555);
        rig.answers = row.answers;
        // Each entry must hold a path, since it is dereferenced here; a cancelled dialog cannot be
        // put in this table.
        for (const auto& choice : row.saveAs)
            rig.saveAsChoices.push_back(QString::fromStdString((rig.program.path() / *choice).string()));

        row.act(*rig.window);

        ASSERT_EQ(rig.errors.size(), 1u) << row.path;
        EXPECT_TRUE(rig.errors[0].startsWith("Cannot write the file ")) << row.path << ": " << rig.errors[0].toStdString();
        EXPECT_TRUE(rig.errors[0].endsWith(": Permission denied")) << row.path << ": " << rig.errors[0].toStdString();
        // Empty queues show that the command got as far as each expected question and dialog, and
        // did not fail before them.
        EXPECT_TRUE(rig.answers.empty() && rig.saveAsChoices.empty()) << row.path << ": every question was asked";
        // The file's "one", CR, LF opens as "one" without an empty last line, so the addition
        // gives exactly two lines.
        EXPECT_EQ(rig.window->richEdit()->toPlainText(), "one\nadded line") << row.path;
        EXPECT_TRUE(rig.window->modified()) << row.path;
        EXPECT_EQ(StatusText(*rig.window, "statusState"), "Changed!") << row.path;
        EXPECT_TRUE(rig.window->button("SaveBtn")->isEnabled()) << row.path;
        EXPECT_TRUE(rig.window->isVisible()) << row.path << ": the window stays open";
        EXPECT_TRUE(rig.started.empty()) << row.path << ": nothing is run on an unsaved text";
        if (row.scriptDeleted) {
            EXPECT_FALSE(std::filesystem::exists(rig.script("a.ftp"))) << row.path;
            EXPECT_EQ(rig.window->currentScript(), "") << row.path;
        } else {
            // The old bytes must survive: a failed save may not leave the file emptied or half
            // written.
            EXPECT_EQ(fixtures::ReadFileBytes(rig.script("a.ftp")), "one\r\n") << row.path;
            EXPECT_EQ(rig.window->currentScript(), rig.script("a.ftp").string()) << row.path;
            ASSERT_NE(rig.window->scriptList()->currentItem(), nullptr) << row.path;
            // In the switching row the list had already been told to go to b.ftp, so the selection
            // has to be put back on a.ftp.
            EXPECT_EQ(rig.window->scriptList()->currentItem()->text(), "a.ftp") << row.path << ": list stays on it";
        }
        // Both folders become writable again before the rig goes, since nothing can be removed
        // from a read-only folder.
        chmod(rig.script("").c_str(), 0755);
        chmod((rig.program.path() / "locked").c_str(), 0755);
    }
}

// Yes to the question, then Cancel in the Save As dialog of an untitled text: nothing is
// written, and nothing that would drop the text goes on.
TEST(FailedSave, CancelledSaveAsAfterYesKeepsTheText) {
    struct Row {
        const char* path;
        std::function<void(editor::MainWindow&)> act;
    };
    const std::vector<Row> rows = {
        {"closing", [](editor::MainWindow& w) { EXPECT_FALSE(w.close()); }},
        {"switching_scripts", [](editor::MainWindow& w) { w.scriptList()->setCurrentRow(RowOf(w, "b.ftp")); }},
        {"empty_document", [](editor::MainWindow& w) { w.action("actionEmptyDocument")->trigger(); }},
        {"new_from_template", [](editor::MainWindow& w) { w.action("actionDefault")->trigger(); }},
    };
    for (const auto& row : rows) {
        WindowRig rig;
        rig.writeScript("b.ftp", "two\r\n");
        rig.window->reloadScriptList();
        rig.window->show();
        // No script was opened, so this text has no path and saving it has to go through the Save
        // As dialog.
        rig.window->richEdit()->setPlainText("untitled work");
        rig.window->showModifiedDisplay();
        // One Yes and no Save As choice: the rig answers a dialog with an empty queue as if Cancel
        // had been pressed.
        rig.answers = {true};
        row.act(*rig.window);
        EXPECT_TRUE(rig.errors.empty()) << row.path;
        EXPECT_TRUE(rig.answers.empty()) << row.path << ": asked";
        EXPECT_EQ(rig.window->richEdit()->toPlainText(), "untitled work") << row.path;
        EXPECT_TRUE(rig.window->modified()) << row.path;
        EXPECT_TRUE(rig.window->isVisible()) << row.path;
        // The list does hold b.ftp, so a null current item means that the switch was undone, not
        // that there was nothing to select.
        EXPECT_EQ(rig.window->scriptList()->currentItem(), nullptr) << row.path << ": b.ftp not opened";
    }
}

}  // namespace
