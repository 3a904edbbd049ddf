/*
 * Works the editor window as a user would, with key presses, menu actions and dialog buttons, and
 * checks the text, caret, selection, colours and changed mark that result. The tests share one
 * rig, which attaches the editing aids to a window, gives the edit pane the focus and answers the
 * replace questions from a queue. A test sets the text first, which also puts the caret at the
 * top, then queues its answers before clicking a replace button, since the questions come up
 * during the click. Messages and errors are read back from lists the rig collects.
 */
#include "editor/ui/editing_aids.h"

#include "editor/ui/editor_aids_setup.h"
#include "editor/ui/find_replace_dialogs.h"
#include "editor/ui/s_rich_edit.h"
#include "editor_window_rig.h"
#include "platform/dialup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

using editortest::WaitFor;

// Adds the editing aids and scripted answers to the plain window rig. A test that needs a clean
// changed mark or a fresh dialog makes a new one.
struct AidsRig : editortest::WindowRig {
    editor::EditorAids* aids;
    editor::TSRichEdit* edit;
    // Taken from the front, one for each question. There must be at least as many as the questions
    // a click brings up, because front() on an empty deque is undefined.
    std::deque<editor::ReplaceAnswer> replies;
    std::vector<QString> asked;

    AidsRig() {
        aids = new editor::EditorAids(*window, nullptr);
        edit = window->richEdit();
        // Stands in for the user: notes the question, then hands back the next queued answer, so a
        // replace run goes through without waiting for anybody.
        aids->findReplace().ask = [this](QWidget*, const QString& q, bool) {
            asked.push_back(q);
            const auto a = replies.front();
            replies.pop_front();
            return a;
        };
        window->show();
        window->activateWindow();
        edit->setFocus();
        // Focus arrives through the event loop after the window is activated, so it is waited for;
        // the tests count on the edit pane having it.
        EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == edit; }, 20));
    }
    // Puts the caret on the first line, so searches start at the top. Setting the text leaves the
    // changed mark off, which the rows expecting no mark rely on, and clears the undo history.
    void setText(const QString& text) {
        edit->setPlainText(text);
        edit->GotoLine(0);
    }
    // Sends press and release straight to the given widget, whatever has the focus. sendEvent
    // returns after the handlers have run, so results can be checked at once, except for what they
    // put off to the event loop.
    void press(QWidget* to, int key, const QString& text = {}, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent down(QEvent::KeyPress, key, m, text);
        QCoreApplication::sendEvent(to, &down);
        QKeyEvent up(QEvent::KeyRelease, key, m, text);
        QCoreApplication::sendEvent(to, &up);
    }
    // Counts from 0. A number past the end gives an invalid block and so an empty string, not a
    // crash.
    QString line(int n) const { return edit->document()->findBlockByNumber(n).text(); }
    QPushButton* button(QWidget* dialog, const char* name) { return dialog->findChild<QPushButton*>(name); }
};

TEST(EditingAids, KeysThatMarkTheScriptChanged) {
    struct Row {
        const char* rule;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool marks;
    };
    const std::vector<Row> rows{
        {"arrow_key", Qt::Key_Left, Qt::NoModifier, false},
        // A modifier key's own press reports itself as held.
        {"shift_alone", Qt::Key_Shift, Qt::NoModifier, false},
        {"ctrl_alone", Qt::Key_Control, Qt::NoModifier, false},
        {"copy_with_ctrl", Qt::Key_C, Qt::ControlModifier, false},
        {"function_key", Qt::Key_F5, Qt::NoModifier, false},
        {"delete", Qt::Key_Delete, Qt::NoModifier, true},
        {"backspace", Qt::Key_Backspace, Qt::NoModifier, true},
        {"enter", Qt::Key_Return, Qt::NoModifier, true},
        {"paste_with_ctrl", Qt::Key_V, Qt::ControlModifier, true},
    };
    for (const auto& row : rows) {
        // A new rig for each row, or the mark set by one key would still be there for the next.
        AidsRig rig;
        rig.setText("CONNECT");
        // No text goes with the key, so the mark has to follow from the key code and the
        // modifiers: Ctrl+C leaves it off, Ctrl+V sets it.
        rig.press(rig.edit, row.key, {}, row.modifiers);
        EXPECT_EQ(rig.window->modified(), row.marks) << row.rule;
    }
}

TEST(EditingAids, DeleteInTheScriptListMarksTheScriptChanged) {
    AidsRig rig;
    rig.window->scriptList()->setFocus();
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == rig.window->scriptList(); }, 20));
    // An arrow key first, to show that the mark comes from Delete and not from just any key in the
    // list.
    rig.press(rig.window->scriptList(), Qt::Key_Down);
    EXPECT_FALSE(rig.window->modified());
    rig.press(rig.window->scriptList(), Qt::Key_Delete);
    EXPECT_TRUE(rig.window->modified());
}

TEST(EditingAids, ServerTypeMenuCompletesTheLine) {
    AidsRig rig;
    rig.setText("CONNECT\nServerType=");
    rig.edit->GotoLine(1);
    // The caret goes behind the equals sign, where the name is to be added.
    rig.edit->moveCursor(QTextCursor::EndOfBlock);
    QMenu* menu = rig.aids->editingAids().serversMenu();
    // This key opens the menu and marks the script changed, but its blank is not in the finished
    // line expected below.
    rig.press(rig.edit, Qt::Key_Space, " ");
    ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }, 20)) << "key_after_the_equals_opens_the_menu";
    EXPECT_TRUE(rig.window->modified());
    menu->findChild<QAction*>("ServerType2")->trigger();
    // Triggering an action from code does not close the menu as a click would, so it is hidden by
    // hand.
    menu->hide();
    EXPECT_EQ(rig.line(1), "ServerType=\"NT/Dos\"");
    // The line above is untouched: the choice changes the caret's line alone.
    EXPECT_EQ(rig.line(0), "CONNECT");
}

TEST(EditingAids, ServerTypeLineWithoutEqualsBecomesTheName) {
    AidsRig rig;
    rig.setText("something");
    // With no equals sign there is nothing to keep in front of the name, so the whole line gives
    // way to the quoted name: something becomes "UNIX".
    rig.aids->editingAids().Automatixdetect1Click(1);
    EXPECT_EQ(rig.line(0), "\"UNIX\"");
}

TEST(EditingAids, TypingTheEqualsDoesNotYetOpenTheMenu) {
    AidsRig rig;
    rig.setText("server type ");
    rig.edit->moveCursor(QTextCursor::EndOfBlock);
    rig.press(rig.edit, Qt::Key_Equal, "=");
    // Lets an opening that was put off to the event loop happen, so that the check below does not
    // pass merely by coming too early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(rig.aids->editingAids().serversMenu()->isVisible());
    EXPECT_EQ(rig.line(0), "server type =");
}

TEST(EditingAids, CommandTemplateInsertedWithALineBreak) {
    AidsRig rig;
    rig.setText("DISCONNECT");
    QComboBox* list = rig.aids->editingAids().commandList();
    // Shown first, so that finding it hidden later proves that the choice closed it.
    list->show();
    emit list->activated(8);
    EXPECT_EQ(rig.line(0), "CONNECT");
    EXPECT_EQ(rig.line(1), "DISCONNECT");
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(rig.window->modified()) << "inserting_from_a_list_is_no_key_stroke";
    QTextCursor at(rig.edit->document()->findBlockByNumber(0));
    // A cursor reports the format of the character before it, so position 1 reads the C of
    // CONNECT.
    at.setPosition(1);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold) << "change_recolours_the_caret_line";
}

TEST(EditingAids, ContextMenuItems) {
    AidsRig rig;
    QMenu* menu = rig.aids->editingAids().contextMenu();
    EXPECT_EQ(menu->objectName(), "PopupMenu2");
    EXPECT_EQ(menu->findChild<QAction*>("Commands1")->text(), "&Commands...");
    EXPECT_EQ(menu->findChild<QAction*>("Dialupentries1")->text(), "&Dialup entries...");
    EXPECT_EQ(menu->findChild<QAction*>("Hostnames1")->text(), "Host names...");
    // Exact counts: adding or dropping a command or a server type means changing the number here
    // too.
    EXPECT_EQ(rig.aids->editingAids().commandList()->count(), 66);
    EXPECT_EQ(rig.aids->editingAids().serverTypeList()->count(), 13);
}

TEST(EditingAids, PowerMenuItemsNeedAScript) {
    AidsRig rig;
    QMenu* power = rig.window->findChild<QMenu*>("menuPower");
    ASSERT_NE(power, nullptr);
    // The items are switched when the menu is about to open. Nothing opens it here, so the signal
    // is sent by hand.
    emit power->aboutToShow();
    for (const char* name : {"actionRemoveSendTo", "actionCreateExe", "actionAddSendTo"})
        EXPECT_FALSE(rig.window->action(name)->isEnabled()) << name;
}

TEST(EditingAids, SyntaxCheckSelectsTheFailingLine) {
    AidsRig rig;
    rig.setText("CONNECT\n  bad line\nDISCONNECT");
    rig.window->action("actionSyntaxCheck")->trigger();
    ASSERT_EQ(rig.informations.size(), 1u);
    EXPECT_EQ(rig.informations[0], "Errors occured in this line:\n\n  bad line\n\nPlease correct and try again!");
    const QTextCursor c = rig.edit->textCursor();
    // The leading blanks belong to the selection, the line break does not: that would show up as a
    // paragraph separator at the end.
    EXPECT_EQ(c.selectedText(), "  bad line");

    rig.setText("CONNECT");
    rig.window->action("actionSyntaxCheck")->trigger();
    // The list keeps the message of the first check, so the second one is at index 1.
    ASSERT_EQ(rig.informations.size(), 2u);
    EXPECT_TRUE(rig.informations[1].startsWith("No errors found in script!"));
}

TEST(EditingAids, ScriptTextReplacedIsColoured) {
    AidsRig rig;
    rig.setText("; comment\nGET \"a\" \"b\"");
    emit rig.window->scriptTextReplaced();
    QTextCursor at(rig.edit->document()->findBlockByNumber(1));
    // One step into the second line, so the format read is that of the G of GET.
    at.setPosition(at.position() + 1);
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(0, 0, 255));
    // Colouring covers lines away from the caret, yet must leave the caret where it was.
    EXPECT_EQ(rig.edit->CaretLine(), 0);
}

TEST(FindReplaceDialogs, FindWholeWordMatchCaseAndFindNext) {
    AidsRig rig;
    rig.setText("GET Getter get Get");
    rig.window->action("actionFindNext")->trigger();
    EXPECT_FALSE(rig.edit->textCursor().hasSelection()) << "find_next_before_any_dialog_finds_nothing";

    rig.window->action("actionFind")->trigger();
    auto* dialog = rig.aids->findReplace().findDialog();
    ASSERT_TRUE(dialog->isVisible());
    dialog->findChild<QLineEdit*>("FindText")->setText("Get");
    dialog->findChild<QCheckBox*>("WholeWord")->setChecked(true);
    dialog->findChild<QCheckBox*>("MatchCase")->setChecked(true);
    rig.button(dialog, "FindNextButton")->click();
    // Match case rules out GET at 0 and get at 11, whole word rules out Getter at 4, which leaves
    // the Get at 15.
    EXPECT_EQ(rig.edit->textCursor().selectionStart(), 15);
    EXPECT_EQ(rig.edit->textCursor().selectedText(), "Get");
    rig.window->action("actionFindNext")->trigger();
    EXPECT_EQ(rig.edit->textCursor().selectionStart(), 15) << "no_further_match_leaves_the_selection";
    dialog->close();
}

TEST(FindReplaceDialogs, ReplaceAllAsksAndClosesTheDialog) {
    AidsRig rig;
    rig.setText("aaa");
    rig.window->action("actionSearchReplace")->trigger();
    auto* dialog = rig.aids->findReplace().replaceDialog();
    ASSERT_TRUE(dialog->isVisible());
    dialog->findChild<QLineEdit*>("FindText")->setText("a");
    dialog->findChild<QLineEdit*>("ReplaceText")->setText("ab");
    // Yes replaces the first a, All the other two without asking, hence two questions for three
    // matches. Inserted text is not searched again, or the a in each ab would match without end.
    rig.replies = {editor::ReplaceAnswer::Yes, editor::ReplaceAnswer::All};
    rig.button(dialog, "ReplaceAllButton")->click();
    EXPECT_EQ(rig.edit->toPlainText(), "ababab");
    EXPECT_EQ(rig.asked.size(), 2u);
    EXPECT_EQ(rig.asked[0], "Replace this occurrence of a? ");
    EXPECT_TRUE(rig.window->modified());
    EXPECT_FALSE(dialog->isVisible());
}

TEST(FindReplaceDialogs, SingleReplaceNotFoundAndCancel) {
    AidsRig rig;
    rig.setText("one two");
    rig.window->action("actionSearchReplace")->trigger();
    auto* dialog = rig.aids->findReplace().replaceDialog();
    dialog->findChild<QLineEdit*>("FindText")->setText("two");
    dialog->findChild<QLineEdit*>("ReplaceText")->setText("2");
    rig.replies = {editor::ReplaceAnswer::Yes};
    rig.button(dialog, "ReplaceButton")->click();
    EXPECT_EQ(rig.edit->toPlainText(), "one 2");
    EXPECT_TRUE(dialog->isVisible()) << "dialog_stays_open";
    // The only match is gone by now, so this click brings an error instead of a question.
    rig.button(dialog, "ReplaceButton")->click();
    ASSERT_EQ(rig.errors.size(), 1u);
    EXPECT_EQ(rig.errors[0], "Could not find \"two\" in Script.");

    dialog->close();
    // Back to the top, so that "one" lies ahead of the caret again after the replacement further
    // along the line.
    rig.edit->GotoLine(0);
    rig.window->action("actionSearchReplace")->trigger();
    dialog->findChild<QLineEdit*>("FindText")->setText("one");
    rig.replies = {editor::ReplaceAnswer::Cancel};
    rig.button(dialog, "ReplaceButton")->click();
    EXPECT_EQ(rig.edit->toPlainText(), "one 2");
    EXPECT_FALSE(dialog->isVisible()) << "cancel_closes_the_dialog";
}

// Without match case every letter matches in either case, as the runner's letter rules have it;
// with it, only the exact text. Each row: the selection after each Find Next.
TEST(FindReplaceDialogs, FindMatchesEveryLetterInEitherCase) {
    struct Row {
        const char* rule;
        const char* what;
        bool matchCase;
        std::vector<QString> found;  // the selected text, at its start
    };
    // Positions count UTF-16 units, not bytes: the capitals start at 9, the small Cyrillic word at
    // 16, the umlaut words at 23 and 29.
    const QString text = QString::fromUtf8("MESSAGE \"ПРИВЕТ привет Ärger ärger\"");
    // A selection listed twice at the end of a row means that the last search found nothing more
    // and left the selection alone; it does not wrap round to the start.
    const std::vector<Row> rows{
        {"umlaut_finds_the_capital_first", "ärger", false, {"23 Ärger", "29 ärger", "29 ärger"}},
        {"cyrillic_lower_finds_the_capitals", "привет", false, {"9 ПРИВЕТ", "16 привет", "16 привет"}},
        {"cyrillic_mixed_case", "пРиВеТ", false, {"9 ПРИВЕТ", "16 привет"}},
        {"match_case_umlaut", "ärger", true, {"29 ärger", "29 ärger"}},
        {"match_case_capitals", "ПРИВЕТ", true, {"9 ПРИВЕТ", "9 ПРИВЕТ"}},
    };
    for (const auto& row : rows) {
        AidsRig rig;
        rig.setText(text);
        rig.window->action("actionFind")->trigger();
        auto* dialog = rig.aids->findReplace().findDialog();
        dialog->findChild<QLineEdit*>("FindText")->setText(QString::fromUtf8(row.what));
        dialog->findChild<QCheckBox*>("MatchCase")->setChecked(row.matchCase);
        for (std::size_t i = 0; i < row.found.size(); ++i) {
            // The first search comes from the dialog; the later ones from the menu, which goes on
            // with the dialog's text and match case setting.
            if (i == 0) rig.button(dialog, "FindNextButton")->click();
            else rig.window->action("actionFindNext")->trigger();
            const QTextCursor c = rig.edit->textCursor();
            EXPECT_EQ(QString("%1 %2").arg(c.selectionStart()).arg(c.selectedText()).toStdString(),
                      row.found[i].toStdString())
                << row.rule << ", find " << i;
        }
        dialog->close();
    }
}

TEST(FindReplaceDialogs, ReplaceMatchesEveryLetterInEitherCase) {
    AidsRig rig;
    rig.setText(QString::fromUtf8("MESSAGE \"ПРИВЕТ привет Ärger ärger\""));
    rig.window->action("actionSearchReplace")->trigger();
    auto* dialog = rig.aids->findReplace().replaceDialog();
    dialog->findChild<QLineEdit*>("FindText")->setText(QString::fromUtf8("привет"));
    dialog->findChild<QLineEdit*>("ReplaceText")->setText("hello");
    // One Yes replaces one match, the capitals that come first. The new text goes in as typed and
    // does not take over their case.
    rig.replies = {editor::ReplaceAnswer::Yes};
    rig.button(dialog, "ReplaceButton")->click();
    EXPECT_EQ(rig.edit->toPlainText().toStdString(), "MESSAGE \"hello привет Ärger ärger\"");

    dialog->findChild<QLineEdit*>("FindText")->setText(QString::fromUtf8("ÄRGER"));
    dialog->findChild<QLineEdit*>("ReplaceText")->setText(QString::fromUtf8("Ärgernis"));
    // All as the first answer covers that match too. Ärgernis itself contains the search text, so
    // a second pass over inserted text would show as a doubled ending.
    rig.replies = {editor::ReplaceAnswer::All};
    rig.button(dialog, "ReplaceAllButton")->click();
    EXPECT_EQ(rig.edit->toPlainText().toStdString(), "MESSAGE \"hello привет Ärgernis Ärgernis\"");
}

// Replace All gives what the Replace button gives match by match, colours included.
TEST(FindReplaceDialogs, ReplaceAllGivesWhatReplacingEachMatchGives) {
    // Five matches: GET, the one in the comment, get, the one after the colon and the start of
    // GETTREE. The MESSAGE line has none and must come through unchanged.
    const QString text = "GET a b\n; get it\nget c d\n:GET\nMESSAGE \"no\"\nGETTREE x y\n";
    const auto replaced = [&](bool all) {
        AidsRig rig;
        rig.setText(text);
        rig.window->action("actionSearchReplace")->trigger();
        auto* dialog = rig.aids->findReplace().replaceDialog();
        dialog->findChild<QLineEdit*>("FindText")->setText("get");
        dialog->findChild<QLineEdit*>("ReplaceText")->setText("SEND GET");
        if (all) {
            // One match by Yes and the rest by All, so both ways of replacing meet in a single
            // run.
            rig.replies = {editor::ReplaceAnswer::Yes, editor::ReplaceAnswer::All};
            rig.button(dialog, "ReplaceAllButton")->click();
        } else {
            // One click for each of the five matches. SEND GET contains the search text, so each
            // click has to go on behind what the last one inserted.
            for (int i = 0; i < 5; ++i) {
                rig.replies = {editor::ReplaceAnswer::Yes};
                rig.button(dialog, "ReplaceButton")->click();
            }
        }
        // HTML carries the character formats along with the text, so a difference in colour alone
        // fails the comparison.
        return rig.edit->document()->toHtml().toStdString();
    };
    const std::string each = replaced(false);
    // Guards against two equal but wrong results: the blank before GETTREE exists only once the
    // fifth match is replaced, and the text is found in one piece only if no change of format
    // splits it.
    EXPECT_NE(each.find(" GETTREE x y"), std::string::npos) << each;
    EXPECT_EQ(replaced(true), each);
}

// A big text in one go; one undo takes all of it back. The benchmark holds the time.
TEST(FindReplaceDialogs, ReplaceAllOnABigTextIsOneUndoStep) {
    AidsRig rig;
    QString text, expected;
    for (int i = 0; i < 10000; ++i) {
        text += QString("GET file%1.txt local%1.txt\n").arg(i);
        // Built beside the input: arg() fills both %1 places with the same number.
        expected += QString("SEND GET file%1.txt local%1.txt\n").arg(i);
    }
    rig.setText(text);
    rig.window->action("actionSearchReplace")->trigger();
    auto* dialog = rig.aids->findReplace().replaceDialog();
    dialog->findChild<QLineEdit*>("FindText")->setText("GET");
    dialog->findChild<QLineEdit*>("ReplaceText")->setText("SEND GET");
    rig.replies = {editor::ReplaceAnswer::All};
    rig.button(dialog, "ReplaceAllButton")->click();
    // All is the first answer, so 10000 matches bring a single question.
    EXPECT_EQ(rig.asked.size(), 1u);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(rig.window->modified());
    // Compared inside EXPECT_TRUE, so that a failure does not print both big texts in full.
    EXPECT_TRUE(rig.edit->toPlainText() == expected) << "every line replaced once";
    // Takes the 28 characters behind the last SEND GET, line break included, off the full length,
    // which leaves the position right after that insertion.
    EXPECT_EQ(rig.edit->textCursor().position(), expected.size() - QString(" file9999.txt local9999.txt\n").size())
        << "the caret after the last inserted text";
    // Setting the text cleared the undo history, so the replacement is what this takes back; had
    // it been stored match by match, just one line would change.
    rig.edit->undo();
    EXPECT_TRUE(rig.edit->toPlainText() == text) << "one undo takes it all back";
}

}  // namespace
