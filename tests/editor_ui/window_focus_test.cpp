// The main window under the focus changes a window manager makes: activation at start-up,
// focus moving into the script list and out, menus and dialogs opening and closing. None of
// them may open a script; only the user's own pick in the list does.
#include "editor/core/new_script_template.h"
#include "editor/ui/s_rich_edit.h"
#include "editor_window_rig.h"

#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using editortest::WindowRig;

// Looks the label up by its object name. The result is dereferenced unchecked, so `name` has to be
// that of a QLabel in the window.
QString StatusText(const editor::MainWindow& window, const char* name) {
    return window.findChild<QLabel*>(name)->text();
}

QMenu& Menu(const editor::MainWindow& window, const char* name) { return *window.findChild<QMenu*>(name); }

// Two scripts in the list; the window not shown yet.
struct TwoScripts : WindowRig {
    // The scripts are written before the list is reloaded, so that the reload finds them. The
    // tests count on the order: row 0 is a.ftp with the text "one", row 1 is b.ftp with "two".
    TwoScripts() {
        writeScript("a.ftp", "one\r\n");
        writeScript("b.ftp", "two\r\n");
        window->reloadScriptList();
    }
    QListWidget& list() const { return *window->scriptList(); }
    QString text() const { return window->richEdit()->toPlainText(); }
    // The pane takes the focus first because setFocus on a widget that already has it sends no
    // event. The list thus gets a fresh FocusIn with `reason` on each call. Running the event loop
    // then lets queued reactions happen before the caller checks anything.
    void focusList(Qt::FocusReason reason = Qt::OtherFocusReason) const {
        window->richEdit()->setFocus(reason);
        list().setFocus(reason);
        QCoreApplication::processEvents();
    }
    // An item view handles mouse events on its viewport, so the point is in viewport coordinates
    // and the events go there. The release reports no button as still held, as Qt does for a real
    // click.
    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        const QPoint at = list().visualItemRect(list().item(row)).center();
        QWidget* viewport = list().viewport();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, modifiers);
            QCoreApplication::sendEvent(viewport, &event);
        }
    }
    void press(Qt::Key key) const {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&list(), &event);
    }
};

// Records the reason along with the type, since the reason tells a popup from a change of the
// active window. Returning false lets each event go on to the list, so watching does not alter
// what the window does.
struct FocusLog : QObject {
    std::vector<std::pair<QEvent::Type, Qt::FocusReason>> events;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            events.emplace_back(event->type(), static_cast<QFocusEvent*>(event)->reason());
        return false;
    }
};

// The other tests rely on these helpers delivering focus as a window manager and Qt do.
TEST(WindowFocus, RigDeliversTheFocusEventsOfAWindowManager) {
    TwoScripts rig;
    FocusLog log;
    // The filter goes in before the activation, or the first FocusIn would be missed.
    rig.list().installEventFilter(&log);
    editortest::Activate(*rig.window);
    ASSERT_EQ(QApplication::focusWidget(), &rig.list()) << "the list is the first to take the focus";
    editortest::OpenAndCloseMenu(*rig.window, Menu(*rig.window, "menuFile"));
    editortest::OpenAndCloseDialog(*rig.window);
    using Step = std::pair<QEvent::Type, Qt::FocusReason>;
    // One event comes from the activation, then an out and in pair from the menu, whose reason is
    // the popup, then a pair from the dialog, whose reason is the active window.
    const std::vector<Step> expected = {
        {QEvent::FocusIn, Qt::ActiveWindowFocusReason},  {QEvent::FocusOut, Qt::PopupFocusReason},
        {QEvent::FocusIn, Qt::PopupFocusReason},         {QEvent::FocusOut, Qt::ActiveWindowFocusReason},
        {QEvent::FocusIn, Qt::ActiveWindowFocusReason},
    };
    EXPECT_EQ(log.events, expected);
}

TEST(WindowFocus, FocusActivationMenusAndDialogsOpenNoScript) {
    struct Move {
        const char* name;
        std::function<void(TwoScripts&)> run;
    };
    // Each move gets a window that is already active, which is why the first one has nothing left
    // to do.
    const std::vector<Move> moves = {
        {"activation_alone", [](TwoScripts&) {}},
        {"focus_into_the_list_and_out",
         [](TwoScripts& rig) {
             for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::OtherFocusReason,
                                            Qt::ShortcutFocusReason, Qt::PopupFocusReason})
                 rig.focusList(reason);
         }},
        {"menu_opened_and_closed",
         [](TwoScripts& rig) {
             rig.focusList();
             for (const char* menu : {"menuFile", "menuEdit", "menuPower"})
                 editortest::OpenAndCloseMenu(*rig.window, Menu(*rig.window, menu));
         }},
        {"dialog_opened_and_closed",
         [](TwoScripts& rig) {
             rig.focusList();
             editortest::OpenAndCloseDialog(*rig.window);
         }},
        {"window_deactivated_and_activated_again",
         [](TwoScripts& rig) {
             rig.focusList();
             // With no active window the list loses the focus; activating the window again gives
             // it back, as when the user switches to another program and returns.
             QApplication::setActiveWindow(nullptr);
             editortest::Activate(*rig.window);
         }},
    };
    // Each move runs twice, on an untouched window and on one holding a changed template, each
    // time with a new rig so that no row inherits state. Five moves give ten windows.
    for (const bool changedTemplate : {false, true}) {
        for (const Move& move : moves) {
            const std::string row = std::string(move.name) + (changedTemplate ? " after_template" : " at_start");
            TwoScripts rig;
            editortest::Activate(*rig.window);
            if (changedTemplate) rig.window->action("actionDefault")->trigger();
            // Taken after the template is in the pane and before the move, so a difference can
            // come only from the move.
            const QString before = rig.text();
            move.run(rig);
            // The message reads front() of a list that may be empty. That is fine here because
            // gtest evaluates the streamed part only when the check fails, and then there is a
            // question to show.
            EXPECT_TRUE(rig.questions.empty()) << row << ": " << rig.questions.front().toStdString();
            EXPECT_EQ(rig.text(), before) << row;
            EXPECT_EQ(rig.window->currentScript(), "") << row;
            EXPECT_EQ(rig.window->modified(), changedTemplate) << row;
            EXPECT_EQ(StatusText(*rig.window, "statusPath").toStdString(), "") << row;
            EXPECT_TRUE(rig.list().selectedItems().isEmpty()) << row;
        }
    }
}

TEST(WindowFocus, TheUserStillPicksWithKeysAndMouse) {
    TwoScripts rig;
    editortest::Activate(*rig.window);
    // Nothing is selected after the activation, so the key has no row to move on from and has to
    // land on row 0, not on row 1.
    rig.press(Qt::Key_Down);
    EXPECT_EQ(rig.text(), "one") << "the first arrow key picks the first entry";
    rig.click(1);
    EXPECT_EQ(rig.text(), "two");
    EXPECT_EQ(rig.window->currentScript(), rig.script("b.ftp").string());
    // In a list with extended selection a Ctrl+click on the selected row would toggle it off. The
    // row has to stay both current and selected, so that the list keeps showing which script is
    // open.
    rig.click(1, Qt::ControlModifier);
    EXPECT_EQ(rig.list().currentRow(), 1) << "a Ctrl+click does not leave the open script unselected";
    ASSERT_EQ(rig.list().selectedItems().size(), 1);
    EXPECT_EQ(rig.list().selectedItems().front()->text(), "b.ftp");
    EXPECT_TRUE(rig.questions.empty());
}

TEST(WindowFocus, NewSaveAsAndDeleteWithFocusChangesInBetween) {
    TwoScripts rig;
    rig.dialogsMoveFocus = true;
    editortest::Activate(*rig.window);
    EXPECT_EQ(rig.text(), "") << "start-up opens nothing";

    QMenu& newMenu = *rig.window->findChild<QMenu*>("PopupMenu1");
    editortest::ChooseFromMenu(*rig.window, newMenu, *rig.window->action("popupDefaultSettings"));
    const std::vector<std::string> lines = editor::NewScriptTemplate();
    // The pane holds one block for each line of the template, so equal counts mean that no line
    // was split, joined or added.
    EXPECT_EQ(rig.window->richEdit()->document()->blockCount(), static_cast<int>(lines.size()));
    EXPECT_EQ(StatusText(*rig.window, "statusState"), "Changed!");

    // The chosen name has a blank and no extension; the script is expected under "new_one.ftp",
    // with an underscore and ".ftp" added.
    rig.saveAsChoices = {QString::fromStdString(rig.script("new one").string())};
    editortest::ChooseFromMenu(*rig.window, Menu(*rig.window, "menuFile"), *rig.window->action("actionSaveAs"));
    EXPECT_TRUE(rig.questions.empty()) << "Save As opens its dialog directly: " << rig.questions.front().toStdString();
    const std::string saved = fixtures::ReadFileBytes(rig.script("new_one.ftp"));
    // The 2 stands for the CR LF that ends the first line in the file.
    EXPECT_EQ(saved.substr(0, lines[0].size() + 2), lines[0] + "\r\n") << "the template was saved";
    EXPECT_EQ(rig.window->currentScript(), rig.script("new_one.ftp").string());
    ASSERT_NE(rig.list().currentItem(), nullptr);
    EXPECT_EQ(rig.list().currentItem()->text(), "new_one.ftp");

    rig.click(0);
    EXPECT_EQ(rig.text(), "one");
    // The answer is queued before the click, because the question is asked and answered while
    // click() runs.
    rig.answers = {true};
    rig.window->button("RxSpeedButton4")->click();
    // Exactly one question so far: opening a.ftp asked nothing, as the template had been saved.
    EXPECT_EQ(rig.questions, std::vector<QString>{"Delete script: \"a.ftp\"?"});
    EXPECT_FALSE(std::filesystem::exists(rig.script("a.ftp")));
    editortest::OpenAndCloseMenu(*rig.window, Menu(*rig.window, "menuFile"));
    editortest::OpenAndCloseDialog(*rig.window);
    // After the deletion the focus goes through a menu, a dialog and the list, and none of it may
    // select or open a neighbour of the deleted entry. The status line still shows the old path
    // although currentScript() is empty.
    rig.focusList();
    EXPECT_EQ(rig.text(), "one") << "the deleted script's text stays, untitled";
    EXPECT_EQ(rig.window->currentScript(), "");
    EXPECT_EQ(StatusText(*rig.window, "statusPath").toStdString(), rig.script("a.ftp").string());
    EXPECT_TRUE(rig.list().selectedItems().isEmpty());

    // No answer is queued for this click. With nothing selected no question comes up, so the count
    // stays at 1 and b.ftp survives.
    rig.window->button("RxSpeedButton4")->click();
    EXPECT_EQ(rig.questions.size(), 1u) << "a second Delete finds nothing selected";
    EXPECT_TRUE(std::filesystem::exists(rig.script("b.ftp")));
}

}  // namespace
