/*
 * Puts a run on screen: log lines go to a text view, the status to a label, and transfer progress
 * to a separate dialog that this window owns. The password prompt runs through runModal, which
 * keeps the event pump turning while it waits. Cancel and closing the window only call handlers
 * installed from outside, so the run itself decides how it stops. Closing also tells the pump to
 * quit.
 */
#include "runner/ui/qt/runner_window.h"

#include "platform/program_folder.h"
#include "runner/ui/qt/input_password.h"
#include "runner/ui/qt/plain_text.h"
#include "runner/ui/qt/transfer_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <unistd.h>

namespace runner {

// Until endWaitsWhen replaces it, the wait test asks only whether the pump has terminated. The
// test holds the pump by reference, as the window does, so the pump must outlive both.
QtRunnerWindow::QtRunnerWindow(platform::EventPump& pump)
    : pump_(pump), waitsInterrupted_([&pump] { return pump.terminated(); }) {
    setWindowTitle("Script Vorlane");
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* title = new QLabel("Executing", central);
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 4);
    title->setFont(titleFont);
    layout->addWidget(title);

    memo2_ = new QPlainTextEdit(central);
    memo2_->setObjectName("Memo2");
    memo2_->setReadOnly(true);
    memo2_->setMaximumBlockCount(400);
    memo2_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(memo2_, 1);

    auto* bottom = new QHBoxLayout;
    label1_ = PlainLabel(central);
    label1_->setObjectName("Label1");
    label1_->setAlignment(Qt::AlignCenter);
    button1_ = new QPushButton("Cancel", central);
    button1_->setObjectName("Button1");
    bottom->addWidget(label1_, 1);
    bottom->addWidget(button1_);
    layout->addLayout(bottom);
    setCentralWidget(central);
    resize(640, 420);
    // Centring uses the window's own size, so it has to follow the resize above.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // A child of this window, so it is deleted with it; it stays hidden until showTransferWindow.
    transferDialog_ = new TfrmTransferDialog(platform::ProgramFolder() + "/Halcrest.ini", this);

    connect(button1_, &QPushButton::clicked, this, [this] {
        // No handler is set at first, and calling an empty std::function would throw.
        if (cancelHandler_) cancelHandler_();
    });
}

void QtRunnerWindow::appendLogLine(const std::string& line) {
    memo2_->appendPlainText(FromBytes(line));
    // appendPlainText follows the text only if the view was already at its end. This brings the
    // newest line into view even after the user scrolled up.
    memo2_->verticalScrollBar()->setValue(memo2_->verticalScrollBar()->maximum());
}

void QtRunnerWindow::clearLog() { memo2_->clear(); }

void QtRunnerWindow::setStatusText(const std::string& text) {
    label1_->setText(FromBytes(text));
}

void QtRunnerWindow::hideApplication() { hide(); }

void QtRunnerWindow::restoreApplication() {
    // Unlike a plain show(), this also undoes a minimised state.
    showNormal();
    raise();
}

bool QtRunnerWindow::transferWindowVisible() const { return transferDialog_->isVisible(); }

void QtRunnerWindow::showTransferWindow(const TransferLabels& labels) {
    // Set before showing, so the labels of the previous transfer do not appear.
    transferDialog_->setLabels(labels);
    transferDialog_->show();
}

void QtRunnerWindow::updateTransferWindow(const TransferLabels& labels) { transferDialog_->setLabels(labels); }

void QtRunnerWindow::hideTransferWindow() { transferDialog_->hide(); }

RunnerView::PasswordAnswer QtRunnerWindow::askPassword(std::string& user, std::string& password) {
    TfrmInputPassword prompt(this);
    prompt.edtUsername->setText(QString::fromUtf8(user.c_str()));
    prompt.edtPassword->setText(QString::fromUtf8(password.c_str()));
    // An interrupted wait rejects the dialog and so counts as Cancel here. In both cases user and
    // password keep the caller's values, as they are written only after Ok.
    if (runModal(prompt) != QDialog::Accepted) return PasswordAnswer::Cancel;
    user = prompt.edtUsername->text().toStdString();
    password = prompt.edtPassword->text().toStdString();
    return PasswordAnswer::Ok;
}

int QtRunnerWindow::runModal(QDialog& dialog) { return RunModal(dialog, pump_, waitsInterrupted_); }

void QtRunnerWindow::beep() { QApplication::beep(); }

void QtRunnerWindow::closeMainWindow() {
    close();
    // Asked here as well, so that the pump's quit does not depend on close() reaching closeEvent.
    pump_.quit();
}

void QtRunnerWindow::terminateApplication() { pump_.terminate(); }

// _exit skips destructors and atexit handlers, and leaves stdio buffers unflushed.
void QtRunnerWindow::haltProcess(int status) { _exit(status); }

// The loop ends once the handler running now (the run, if one goes on) has returned.
void QtRunnerWindow::closeEvent(QCloseEvent* event) {
    // The close is accepted before the handler runs, and the handler gets no event, so it can
    // react to the closing but not refuse it.
    event->accept();
    pump_.quit();
    if (closeQueryHandler_) closeQueryHandler_();
}

}  // namespace runner
