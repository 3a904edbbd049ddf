#pragma once
// The small windows of the Send-To and EXE commands: a description for a new Send-To entry, a
// remote folder for a Send-To script, the "please wait" notice, and the note shown after an
// executable was made. Each is shown modally by its user and freed afterwards.
#include <QDialog>
#include <QLineEdit>

class QCheckBox;
class QLabel;

namespace editor {

// Drops the characters a file name cannot hold as they are typed; pasted text is not filtered.
class DescriptionEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class CreateASendToDialog : public QDialog {
    Q_OBJECT
public:
    explicit CreateASendToDialog(QWidget* parent = nullptr);
    QLineEdit* description() const { return edit_; }

private:
    DescriptionEdit* edit_ = nullptr;
};

class SendToFromProfileDialog : public QDialog {
    Q_OBJECT
public:
    explicit SendToFromProfileDialog(QWidget* parent = nullptr);
    QLineEdit* remoteDirectory() const { return edit_; }

private:
    QLineEdit* edit_ = nullptr;
};

class PleaseWaitWindow : public QDialog {
    Q_OBJECT
public:
    explicit PleaseWaitWindow(QWidget* parent = nullptr);
    // The row of dashes along the bottom that grows while the work goes on.
    QLabel* progressLabel() const { return progress_; }

private:
    QLabel* progress_ = nullptr;
};

class ExecNoticeDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExecNoticeDialog(QWidget* parent = nullptr);
    // "Do not show this dialog again..."
    QCheckBox* doNotShowAgain() const { return check_; }

private:
    QCheckBox* check_ = nullptr;
};

}  // namespace editor
