/*
 * Drives a complete main window through its actions, buttons and script list, and checks captions,
 * status labels, pane text and the files left on disk. Each test builds its own WindowRig; those
 * that need scripts write them, reload the list and then select a row, which opens the script in
 * the pane. Questions are answered from the rig's queue, which has to be filled before the command
 * that asks, because an empty queue answers No. After changing the pane's text to stand for a
 * user's edit, the tests call showModifiedDisplay so that the window shows the change.
 */
#include "editor_window_rig.h"

#include "editor/core/dial_entries.h"
#include "editor/ui/s_rich_edit.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using editortest::WindowRig;

// The label must exist under this object name; the pointer is used unchecked.
QString StatusText(const editor::MainWindow& window, const char* name) {
    return window.findChild<QLabel*>(name)->text();
}

TEST(EditorMainWindow, MenuItemsCaptionsAndShortcuts) {
    WindowRig rig;
    struct Row {
        const char* objectName;
        QString caption;
        // An empty sequence stands for no shortcut and is compared too, so an item that gains an
        // unexpected one fails its row.
        QKeySequence shortcut;
    };
    // The popup items are looked up under names of their own, even where the caption equals that
    // of a main menu item, as with "&Empty document". A caption changed in one place therefore
    // needs its twin considered as well.
    const std::vector<Row> rows = {
        {"actionEmptyDocument", "&Empty document", {}},
        {"actionScriptingWizard", "Scripting &Wizard", {}},
        {"actionDefault", "&Default", {}},
        {"actionSave", "&Save", {}},
        {"actionSaveAs", "Save &As...", {}},
        {"actionExit", "&Exit", {}},
        {"actionCopy", "&Copy", {}},
        {"actionPaste", "&Paste", {}},
        {"actionCut", "Cu&t", {}},
        {"actionSelectAll", "Select &All", {}},
        {"actionFind", "&Find", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"actionFindNext", "Find &Next", QKeySequence(Qt::Key_F3)},
        {"actionSearchReplace", "Search / &Replace", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"actionViewLog", "&View log of current Script", {}},
        {"actionExecute", "&Execute script...", {}},
        {"actionSyntaxCheck", "&Syntax check the selected script...", {}},
        {"actionApplyRegistry", "&Apply Vorlane to Windows Registry...", {}},
        {"actionCreateSchemaSendTo", "Create a Schema Script for a Send-To menu Item...", {}},
        {"actionCreateSendToFromProfile", "&Create a Send-To script from a server's profile...", {}},
        {"actionAddSendTo", "&Add this script to Windows Explorer's \"Send-To\" context menu...", {}},
        {"actionRemoveSendTo", "&Remove this script from Windows Explorer's \"Send-To\" context menu...", {}},
        {"actionCreateExe", "Create a &EXE program for the script...", {}},
        {"actionAbout", "About...", {}},
        {"actionHelp", "&Help with Commands", QKeySequence(Qt::Key_F1)},
        {"popupEmptyDocument", "&Empty document", {}},
        {"popupScriptingWizard", "Scripting &Wizard", {}},
        {"popupDefaultSettings", "&Default settings", {}},
        {"popupCreateSendTo", "&Create a Send-To menu item Script...", {}},
    };
    for (const auto& row : rows) {
        QAction* item = rig.window->action(row.objectName);
        // Stops the test at a missing item, since the lines below dereference it.
        ASSERT_NE(item, nullptr) << row.objectName;
        EXPECT_EQ(item->text(), row.caption) << row.objectName;
        EXPECT_EQ(item->shortcut(), row.shortcut) << row.objectName;
    }
    // The item exists and passes the caption check above, but is hidden. The visibility is the
    // action's own property, so it can be read without showing the window.
    EXPECT_FALSE(rig.window->action("actionCreateSendToFromProfile")->isVisible()) << "hidden_power_item";

    QStringList menus;
    // The menu bar has one action for each top-level menu, so the comparison covers their order as
    // well as their captions.
    for (QAction* menu : rig.window->menuBar()->actions()) menus << menu->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&Search", "&View", "&Tools", "&Power", "&Help"}));
}

TEST(EditorMainWindow, ToolbarButtonsAndHints) {
    WindowRig rig;
    // The numbered object names say nothing about the command, so this table is the key to the
    // other tests: RxSpeedButton4 removes a script, for example, and RxSpeedButton3 executes it.
    const std::vector<std::pair<const char*, QString>> rows = {
        {"RxSpeedButton2", "New script..."},
        {"SaveBtn", "Save..."},
        {"RxSpeedButton1", "Save As..."},
        {"RxSpeedButton4", "Remove script..."},
        {"RxSpeedButton5", "View log of last process..."},
        {"RxSpeedButton8", "Print current Scriptfile..."},
        {"RxSpeedButton7", "Help: Command list..."},
        {"RxSpeedButton6", "Syntax check commands..."},
        {"RxSpeedButton9", "Compile to EXE file"},
        {"RxSpeedButton10", "Create a Send-To script from a Profile..."},
        {"RxSpeedButton11", "Add the current script to Windows-Explorer's \"Send-To\" Menu..."},
        {"RxSpeedButton3", "Execute script..."},
        {"GetOut", "Close!"},
    };
    for (const auto& [name, hint] : rows) {
        QToolButton* button = rig.window->button(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->toolTip(), hint) << name;
    }
}

TEST(EditorMainWindow, StartsEmptyWithScriptButtonsDisabled) {
    WindowRig rig;
    rig.window->show();
    EXPECT_EQ(rig.window->scriptList()->count(), 0);
    EXPECT_TRUE(rig.window->richEdit()->toPlainText().isEmpty());
    EXPECT_FALSE(rig.window->button("SaveBtn")->isEnabled());
    // These buttons need an opened script. New, Save As, Help and Close are left out, so the test
    // makes no statement about them.
    for (const char* name : {"RxSpeedButton4", "RxSpeedButton5", "RxSpeedButton8", "RxSpeedButton6",
                             "RxSpeedButton9", "RxSpeedButton10", "RxSpeedButton11", "RxSpeedButton3"})
        EXPECT_FALSE(rig.window->button(name)->isEnabled()) << name;
    // Three dots mean an unchanged text; "Changed!" and an empty label are the other states seen
    // in these tests.
    EXPECT_EQ(StatusText(*rig.window, "statusState"), "...");
    EXPECT_EQ(rig.window->windowTitle(), "Vorlane Marbeck -");
    // The rig's fresh folder has no Quabrilex.bin, the file that switches this mode on in the test
    // further down.
    EXPECT_FALSE(rig.window->redistributableMode());
}

TEST(EditorMainWindow, OpeningAScriptShowsIt) {
    WindowRig rig;
    // The literal is split after the first FF byte because a hex escape takes every hex digit that
    // follows, and the "A" would become part of it. The password stands between two FF bytes, and
    // FC DF is "üß" in Latin-1.
    rig.writeScript("job.ftp", "Host=\"h\"\r\nPassword=\"\xFF" "A\xFF\"\r\n; Gr\xFC\xDF\r\n");
    rig.window->reloadScriptList();
    rig.window->show();
    ASSERT_EQ(rig.window->scriptList()->count(), 1);
    int coloured = 0;
    // Connected after the reload and before the selection, so the count of 1 below belongs to the
    // opening alone.
    QObject::connect(rig.window.get(), &editor::MainWindow::scriptTextReplaced, [&] { ++coloured; });
    rig.window->scriptList()->setCurrentRow(0);
    const QString text = rig.window->richEdit()->toPlainText();
    EXPECT_TRUE(text.startsWith("Host=\"h\"\nPassword=\"")) << text.toStdString();
    // An FF byte read as Latin-1 would appear as the character U+00FF, so its absence shows that
    // the stored form of the password did not reach the pane.
    EXPECT_FALSE(text.contains(QChar(0xFF))) << "password_shown_in_clear_text";
    // The expected text is spelled in UTF-8, while the file holds single bytes. It also has to be
    // the very end: the file's last line break adds no empty line.
    EXPECT_TRUE(text.endsWith(QString::fromUtf8("; Gr\xC3\xBC\xC3\x9F"))) << "latin1_shown_as_text";
    EXPECT_EQ(rig.window->currentScript(), rig.script("job.ftp").string());
    EXPECT_EQ(StatusText(*rig.window, "statusPath").toStdString(), rig.script("job.ftp").string());
    EXPECT_EQ(StatusText(*rig.window, "statusState"), "...");
    EXPECT_TRUE(rig.window->button("RxSpeedButton3")->isEnabled());
    EXPECT_EQ(coloured, 1);
    EXPECT_EQ(rig.window->richEdit()->CaretLine(), 0);
}

TEST(EditorMainWindow, SelectingAnotherScriptAsksToSaveTheChangedOne) {
    WindowRig rig;
    rig.writeScript("a.ftp", "one\r\n");
    rig.writeScript("b.ftp", "two\r\n");
    rig.window->reloadScriptList();
    rig.window->show();
    // Rows 0 and 1 stand for a.ftp and b.ftp, so the test relies on the list being in name order.
    rig.window->scriptList()->setCurrentRow(0);
    rig.window->richEdit()->setPlainText("one changed");
    rig.window->showModifiedDisplay();
    EXPECT_EQ(StatusText(*rig.window, "statusState"), "Changed!");
    EXPECT_TRUE(rig.window->button("SaveBtn")->isEnabled());

    rig.answers = {true};
    rig.window->scriptList()->setCurrentRow(1);
    ASSERT_EQ(rig.questions.size(), 1u);
    EXPECT_EQ(rig.questions[0], "The file has changed...\n\nDo you want to save the changed file?");
    // The pane's text has no final line break, but the saved file ends with CR LF. Opening goes
    // the other way, so b.ftp shows as "two".
    EXPECT_EQ(fixtures::ReadFileBytes(rig.script("a.ftp")), "one changed\r\n");
    EXPECT_EQ(rig.window->richEdit()->toPlainText(), "two");
    EXPECT_EQ(StatusText(*rig.window, "statusState"), "...");
}

TEST(EditorMainWindow, DeleteAsksAndKeepsTheTextUntitled) {
    WindowRig rig;
    rig.writeScript("job.ftp", "one\r\n");
    rig.window->reloadScriptList();
    rig.window->show();
    rig.window->scriptList()->setCurrentRow(0);
    // One Yes is enough, as the text is unchanged and only the deletion has to be confirmed.
    rig.answers = {true};
    rig.window->button("RxSpeedButton4")->click();
    EXPECT_EQ(rig.questions.at(0), "Delete script: \"job.ftp\"?");
    EXPECT_FALSE(std::filesystem::exists(rig.script("job.ftp")));
    EXPECT_EQ(rig.window->scriptList()->count(), 0);
    // Only the file and its list entry go. The pane keeps the text, which now has no path.
    EXPECT_EQ(rig.window->richEdit()->toPlainText(), "one");
    EXPECT_EQ(rig.window->currentScript(), "");
}

TEST(EditorMainWindow, TemplateThenSaveAs) {
    WindowRig rig;
    rig.window->show();
    rig.window->action("actionDefault")->trigger();
    // Counts the paragraphs of the template text, so adding or removing a line there changes this
    // number.
    EXPECT_EQ(rig.window->richEdit()->document()->blockCount(), 46);
    // A template counts as changed at once, without an edit, because it is not stored anywhere
    // yet.
    EXPECT_EQ(StatusText(*rig.window, "statusState"), "Changed!");
    // The text is untitled, so Save asks for a path. The chosen name has a blank and no extension:
    // "from template" is stored as "from_template.ftp", which is then the selected entry.
    rig.saveAsChoices = {QString::fromStdString(rig.script("from template").string())};
    rig.window->button("SaveBtn")->click();
    EXPECT_TRUE(std::filesystem::exists(rig.script("from_template.ftp")));
    EXPECT_EQ(rig.window->scriptList()->currentItem()->text(), "from_template.ftp");
    EXPECT_FALSE(rig.window->button("SaveBtn")->isEnabled());
}

TEST(EditorMainWindow, EmptyDocumentClearsTheStatus) {
    WindowRig rig;
    rig.window->show();
    rig.window->action("actionDefault")->trigger();
    // No drops the template without saving, and the command goes on to clear the pane.
    rig.answers = {false};
    rig.window->action("actionEmptyDocument")->trigger();
    EXPECT_EQ(rig.questions.size(), 1u) << "asks_about_the_changed_template";
    EXPECT_TRUE(rig.window->richEdit()->toPlainText().isEmpty());
    // Neither the three dots nor "Changed!": an empty document leaves the label blank.
    EXPECT_EQ(StatusText(*rig.window, "statusState"), "");
}

TEST(EditorMainWindow, CloseAsksAboutAChangedText) {
    WindowRig rig;
    rig.writeScript("a.ftp", "one\r\n");
    rig.window->reloadScriptList();
    rig.window->show();
    rig.window->scriptList()->setCurrentRow(0);
    rig.window->richEdit()->setPlainText("closing");
    rig.window->showModifiedDisplay();
    rig.answers = {true};
    EXPECT_TRUE(rig.window->close());
    EXPECT_EQ(rig.questions.size(), 1u);
    EXPECT_EQ(fixtures::ReadFileBytes(rig.script("a.ftp")), "closing\r\n");
    // The test itself never writes this file, so it can only come from the window.
    EXPECT_TRUE(std::filesystem::exists(rig.program.path() / "wembrisk.ini")) << "placement_stored";
}

TEST(EditorMainWindow, RedistributableStubChangesTheExeCaption) {
    // The stub has to be in place before the window is built. The rig builds its window in the
    // constructor, so a file written to rig.program would come too late; hence a separate folder,
    // declared first so that it outlives the window.
    fixtures::TempFolder program("editor-ui");
    fixtures::WriteFileBytes(program.path() / "Quabrilex.bin", "stub");
    WindowRig rig(editor::EditorFolders::InProgramFolder(program.path().string()));
    rig.window->show();
    EXPECT_TRUE(rig.window->redistributableMode());
    EXPECT_EQ(rig.window->action("actionCreateExe")->text(), "Create a Redistributable EXE program...");
}

TEST(EditorMainWindow, ReadsThePhoneBookOnceAtCreation) {
    WindowRig rig;
    EXPECT_EQ(rig.window->dialEntries(), (std::vector<std::string>{"Office", "Home"}));
    // The rig's service returns this list as it stands at each call. Emptied after creation, it
    // would make a second reading lose "Home", and the search below would fail.
    rig.phoneBook.clear();
    rig.window->show();
    // Positions count from 0, so "Home" after "Office" is 1. The search is case-sensitive and
    // gives -1 for no match.
    EXPECT_EQ(editor::FindDialEntry(rig.window->dialEntries(), "Home"), 1);
    EXPECT_EQ(editor::FindDialEntry(rig.window->dialEntries(), "home"), -1);
}

TEST(EditorMainWindow, ClipboardCommandsDoNotMarkTheTextModified) {
    WindowRig rig;
    rig.window->show();
    rig.window->richEdit()->setPlainText("abc");
    rig.window->action("actionSelectAll")->trigger();
    rig.window->action("actionCopy")->trigger();
    // With everything selected, the paste replaces "abc" by the same "abc". The document is
    // edited, yet the text must not count as modified.
    rig.window->action("actionPaste")->trigger();
    EXPECT_EQ(rig.window->richEdit()->toPlainText(), "abc");
    EXPECT_FALSE(rig.window->modified());
}

}  // namespace
