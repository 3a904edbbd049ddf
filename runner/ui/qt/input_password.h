#pragma once
// "Password needed...": asks for a user name and password when a login lacks them.
#include <QDialog>

class QLineEdit;

namespace runner {

class TfrmInputPassword final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInputPassword(QWidget* parent = nullptr);

    QLineEdit* edtUsername;
    QLineEdit* edtPassword;
};

}  // namespace runner
