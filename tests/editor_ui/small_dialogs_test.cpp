/*
 * Checks the editor's small dialogs: which typed characters the Send-To description takes, where
 * typing lands when a dialog opens, and the fixed captions and texts. Key presses are made by a
 * helper that sends them straight to a widget, so the same path serves a known field and whichever
 * widget has the focus. The application object is fetched at the start of each test, before any
 * dialog is built.
 */
#include "editor/ui/small_dialogs.h"
#include "ui/offscreen_app.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <gtest/gtest.h>

#include <tuple>

namespace {

// Sends one press per character with key code 0, so a filter on the receiving side has only the
// text to go by. The target does not need the focus.
void Type(QWidget* target, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
    }
}

TEST(SmallDialogs, SendToDescriptionDropsFileNameCharacters) {
    uitest::App();
    struct Row {
        const char* rule;
        QString typed;
        QString kept;
    };
    const std::vector<Row> rows = {
        {"slash_and_colon_dropped", "a/b:c", "abc"},
        {"star_question_backslash_dropped", "x*y?z\\", "xyz"},
        {"blanks_and_dots_kept", "my site.v2", "my site.v2"},
    };
    for (const auto& row : rows) {
        // A new dialog for each row, so that text from one row does not run into the next.
        editor::CreateASendToDialog dialog;
        Type(dialog.description(), row.typed);
        EXPECT_EQ(dialog.description()->text(), row.kept) << row.rule;
    }
    editor::CreateASendToDialog dialog;
    // insert() puts the text in without key presses and so bypasses the filter, which works on
    // typing alone.
    dialog.description()->insert("pasted/text");
    EXPECT_EQ(dialog.description()->text(), "pasted/text") << "pasted_text_is_not_filtered";
}

TEST(SmallDialogs, TypingGoesIntoTheFieldAsSoonAsTheDialogOpens) {
    uitest::App();
    editor::CreateASendToDialog sendTo;
    editor::SendToFromProfileDialog profile;
    const std::vector<std::tuple<const char*, QDialog*, QLineEdit*>> rows = {
        {"CreateASendTo", &sendTo, sendTo.description()},
        {"CreateSendToFromProfile", &profile, profile.remoteDirectory()},
    };
    for (const auto& [name, dialog, field] : rows) {
        dialog->show();
        // focusWidget() is null while the application has no active window, so the dialog is
        // activated and the pending events are handled before asking.
        QApplication::setActiveWindow(dialog);
        QCoreApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr) << name;
        // Typing goes to whatever has the focus, not to the field itself; the text reaches the
        // field only if the dialog gave it the focus on opening.
        Type(QApplication::focusWidget(), "abc");
        EXPECT_EQ(field->text(), "abc") << name;
        // Takes this dialog off the screen before the next one is shown and made active.
        dialog->hide();
    }
}

TEST(SmallDialogs, CaptionsAndContents) {
    uitest::App();
    EXPECT_EQ(editor::CreateASendToDialog().windowTitle(), "CreateASendTo");
    EXPECT_EQ(editor::SendToFromProfileDialog().windowTitle(), "CreateSendToFromProfile");
    editor::PleaseWaitWindow wait;
    EXPECT_EQ(wait.windowTitle(), "PleaseWait");
    EXPECT_EQ(wait.progressLabel()->text(), QString(37, QChar('-')));
    editor::ExecNoticeDialog notice;
    EXPECT_EQ(notice.windowTitle(), "Executable Notice...");
    EXPECT_EQ(notice.findChild<QLabel*>("Memo1")->text(),
              "The Executable file that you just generated can only be \nexecuted on this particlar computer.");
    EXPECT_TRUE(editor::CreateASendToDialog()
                    .findChild<QLabel*>("Memo1")
                    ->text()
                    .startsWith("This will create a new menu item in Windows Explorer's Send-To context menu.\n"));
    EXPECT_EQ(notice.doNotShowAgain()->text(), "Do not show this dialog again...");
    EXPECT_FALSE(notice.doNotShowAgain()->isChecked());
}

}  // namespace
