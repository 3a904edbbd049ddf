#pragma once
// Answers the real save dialog as a user would: reads the proposed name, types another one if
// asked, presses Enter in the name field, and answers the replace question that may follow.
// When the dialog stays open after that (No to the question), it is cancelled.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <optional>
#include <vector>

namespace editortest {

class FileDialogDriver {
public:
    explicit FileDialogDriver(std::optional<QString> typed = std::nullopt,
                              QMessageBox::StandardButton reply = QMessageBox::No)
        : typed_(std::move(typed)), reply_(reply) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(5);
    }

    QString proposed;                // the name field as the dialog opened
    std::vector<QString> questions;  // the replace questions asked
    std::vector<Qt::TextFormat> questionFormats;  // how each question's text was shown

private:
    // Enter runs the dialog's accept, which may block in its question box: it is sent from a
    // timer of its own so that this one goes on answering.
    void tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (pressing_ || !modal) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            questions.push_back(box->text());
            questionFormats.push_back(box->textFormat());
            box->button(reply_)->click();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) return;
        if (entered_) {
            dialog->reject();
            return;
        }
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!edit) return;
        proposed = edit->text();
        if (typed_) edit->setText(*typed_);
        entered_ = pressing_ = true;
        QTimer::singleShot(0, [this, edit] {
            pressing_ = false;
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(edit, &enter);
        });
    }

    std::optional<QString> typed_;
    QMessageBox::StandardButton reply_;
    bool entered_ = false;
    bool pressing_ = false;
    QTimer timer_;
};

}  // namespace editortest
