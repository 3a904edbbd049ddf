/*
 * Builds four small modal windows, each laid out in its constructor with the control its caller
 * needs kept in a member. The callers read or update that control through an accessor, so the
 * dialog must still exist when they do. Three of them share one button row, whose signals end the
 * dialog with accept or reject; the waiting window has no buttons and is closed by its user.
 */
#include "editor/ui/small_dialogs.h"

#include "editor/ui/screen_centre.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace editor {

namespace {

// Makes the button row and wires it to `dialog`. The row has no parent until the caller adds it to
// a layout, which then passes ownership to the dialog.
QDialogButtonBox* OkCancel(QDialog* dialog, bool withCancel) {
    auto* buttons = new QDialogButtonBox(withCancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel
                                                    : QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    if (withCancel) buttons->button(QDialogButtonBox::Cancel)->setText("Cancel");
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace

void DescriptionEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    // A refused key returns without reaching the line edit, so "?" leaves the text as it was.
    // Ctrl+V and Backspace yield control characters or no text, match nothing here and work as
    // usual.
    if (typed.size() == 1 && QString("*/:?\\").contains(typed[0])) return;
    QLineEdit::keyPressEvent(event);
}

CreateASendToDialog::CreateASendToDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("CreateASendTo");
    setWindowTitle("CreateASendTo");
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(
        "This will create a new menu item in Windows Explorer's Send-To context menu.\n"
        "This will allow you to send files from the Windows Explorer to the site to which this script is \n"
        "designed to send them!\n"
        "\n"
        "Please provide a description and afterwards - Click [OK] to continue, otherwise [Cancel]...");
    text->setObjectName("Memo1");
    text->setAlignment(Qt::AlignCenter);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);
    layout->addWidget(new QLabel("Description:"));
    edit_ = new DescriptionEdit;
    edit_->setObjectName("Edit1");
    layout->addWidget(edit_);
    layout->addWidget(OkCancel(this, true));
    // Typing can start in the description at once, although the button row was added after it.
    edit_->setFocus();
}

// The directory is taken as typed, through a plain line edit, since the slashes that
// DescriptionEdit drops are needed in a remote path.
SendToFromProfileDialog::SendToFromProfileDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("CreateSendToFromProfile");
    setWindowTitle("CreateSendToFromProfile");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Remote directory to send files to:"));
    edit_ = new QLineEdit;
    edit_->setObjectName("Edit1");
    layout->addWidget(edit_);
    layout->addWidget(OkCancel(this, true));
    edit_->setFocus();
    CentreOnScreen(*this);
}

// Stays above other windows while work goes on. The caller has to let Qt process events for
// changes of the label to appear.
PleaseWaitWindow::PleaseWaitWindow(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName("PleaseWait");
    setWindowTitle("PleaseWait");
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("Please wait...");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto* picture = new QLabel;
    picture->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    layout->addWidget(picture, 0, Qt::AlignCenter);
    // Starting with 37 dashes gives the layout room for a row of that length from the beginning.
    progress_ = new QLabel(QString(37, QChar('-')));
    progress_->setObjectName("RxLabel1");
    layout->addWidget(progress_);
    CentreOnScreen(*this);
}

// Has only an OK button, but Escape still rejects the dialog, so the check box state does not
// depend on how it was closed.
ExecNoticeDialog::ExecNoticeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("ExecNotice");
    setWindowTitle("Executable Notice...");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("[ PLEASE NOTE ]");
    group->setStyleSheet("QGroupBox { color: red; }");
    auto* inside = new QVBoxLayout(group);
    auto* notice = new QLabel(
        "The Executable file that you just generated can only be \n"
        "executed on this particlar computer.");
    notice->setObjectName("Memo1");
    notice->setAlignment(Qt::AlignCenter);
    inside->addWidget(notice);
    check_ = new QCheckBox("Do not show this dialog again...");
    check_->setObjectName("CheckBox1");
    inside->addWidget(check_);
    layout->addWidget(group);
    layout->addWidget(OkCancel(this, false));
    CentreOnScreen(*this);
}

}  // namespace editor
