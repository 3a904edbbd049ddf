/*
 * Builds the login prompt, whose two public line edits carry the data. The caller fills them
 * before running the dialog and reads them after it, as QtRunnerWindow::askPassword does. Ok and
 * Cancel end it through accept and reject, and that result tells the caller whether the fields
 * count.
 */
#include "runner/ui/qt/input_password.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace runner {

TfrmInputPassword::TfrmInputPassword(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Password needed...");
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel("Access to the FTP host was denied, please provide a valid USER and PASSWORD:", this);
    text->setWordWrap(true);
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    layout->addWidget(text);

    auto* form = new QFormLayout;
    edtUsername = new QLineEdit(this);
    edtUsername->setObjectName("edtUsername");
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName("edtPassword");
    // Masks only the display; text() still returns what was typed.
    edtPassword->setEchoMode(QLineEdit::Password);
    form->addRow("Username:", edtUsername);
    form->addRow("Password:", edtPassword);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // As the default button, Ok also answers Enter pressed in either field.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

}  // namespace runner
