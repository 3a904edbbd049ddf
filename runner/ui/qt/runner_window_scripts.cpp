// The main window's part in the script's messages and windows: message and input boxes run
// modally on the event pump, script windows are owned by the main window, and the text editor
// and dial-up windows are made here.
#include "platform/program_folder.h"
#include "runner/ui/qt/dial_up_window.h"
#include "runner/ui/qt/message_form.h"
#include "runner/ui/qt/modal_run.h"
#include "runner/ui/qt/plain_text.h"
#include "runner/ui/qt/runner_window.h"
#include "runner/ui/qt/text_edit_window.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>

namespace runner {

void QtRunnerWindow::showMessage(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::NoIcon, PlainCaption(caption), FromBytes(text), QMessageBox::Ok, this);
    box.setObjectName("ScriptMessage");
    // Left to itself, QMessageBox guesses the format, so a script's text such as "<b>done</b>"
    // would lose its tags; plain text shows it as written.
    box.setTextFormat(Qt::PlainText);
    runModal(box);
}

void QtRunnerWindow::showErrorBox(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), FromBytes(text), QMessageBox::Ok, this);
    box.setObjectName("ErrorBox");
    box.setTextFormat(Qt::PlainText);
    runModal(box);
}

// Acts as the user's Enter in the first visible top-level window, other than this one, that bears
// the caption. The caption goes through PlainCaption as showMessage's title does, so the two
// compare equal. Without a match nothing is sent.
void QtRunnerWindow::pressEnterOn(const std::string& caption) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == this || !window->isVisible() || window->windowTitle() != PlainCaption(caption)) continue;
        window->raise();
        window->activateWindow();
        // Lets the raise and activation take effect before the focus widget is asked for.
        QCoreApplication::processEvents();
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        // sendEvent delivers at once and takes no ownership, so both events can live on the stack.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
        return;
    }
}

std::string QtRunnerWindow::inputText(const std::string& caption, const std::string& prompt) {
    QInputDialog box(this);
    box.setObjectName("ScriptInput");
    SetPlainCaption(box, caption);
    box.setLabelText(FromBytes(prompt));
    box.setTextValue(QString());
    // The prompt's label gets the edit as its buddy when the layout is made, which would read
    // an "&" in it as a mnemonic.
    (void)box.sizeHint();
    if (auto* label = box.findChild<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
        label->setBuddy(nullptr);
    }
    // A box that ends in any way but acceptance gives an empty string, and what was typed is
    // dropped.
    if (runModal(box) != QDialog::Accepted) return {};
    return ToBytes(box.textValue());
}

void QtRunnerWindow::setMainCaption(const std::string& caption) { SetPlainCaption(*this, caption); }

// move(), x() and y() all count from the window's frame, so passing the other coordinate back
// leaves it unchanged.
void QtRunnerWindow::setMainLeft(int left) { move(left, y()); }

void QtRunnerWindow::setMainTop(int top) { move(x(), top); }

void QtRunnerWindow::minimizeApplication() { showMinimized(); }

std::unique_ptr<ScriptWindow> QtRunnerWindow::createScriptWindow(bool withMemo) {
    return std::make_unique<QtScriptWindow>(new TMessageForm(withMemo, this));
}

std::vector<std::string> QtRunnerWindow::editText(const TextEditSession& session) {
    if (textEditIni_.empty()) textEditIni_ = platform::ProgramFolder() + "/ScriptVorlane.ini";
    TTextEdit editor(textEditIni_, [this](QDialog& dialog) { return runModal(dialog); }, this);
    editor.load(session);
    runModal(editor);
    // The text is handed back however the window was closed, since runModal's result is not looked
    // at. The editor's destructor then stores its settings.
    return editor.lines();
}

// Made at first need and kept as a child of this window. The status and close calls go through
// here too, so they may come before showDialWindow.
TfrmDialUpWindow* QtRunnerWindow::dialUpWindow() {
    if (!dialUpWindow_) dialUpWindow_ = new TfrmDialUpWindow(platform::ProgramFolder(), this);
    return dialUpWindow_;
}

void QtRunnerWindow::showDialWindow(const std::string& caption, std::function<void()> onCancel) {
    dialUpWindow()->showDialling(caption, std::move(onCancel));
}

void QtRunnerWindow::setDialStatus(const std::string& status) { dialUpWindow()->setStatus(status); }

void QtRunnerWindow::closeDialWindow() { dialUpWindow()->closeWindow(); }

}  // namespace runner
