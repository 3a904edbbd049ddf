#include "editor/ui/save_file_dialog.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

namespace editor {

SaveFileDialog::SaveFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
    : QFileDialog(parent, title, folder, filter) {
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
}

QString SaveFileDialog::chosenFile() const { return chosen_.isEmpty() ? selectedFiles().value(0) : chosen_; }

// Names without a quote take Qt's way; a name with one is completed and confirmed here as Qt
// would do it for a single name.
void SaveFileDialog::accept() {
    auto* edit = findChild<QLineEdit*>("fileNameEdit");
    const QString typed = edit ? edit->text() : QString();
    if (!typed.contains(QChar('"'))) {
        QFileDialog::accept();
        return;
    }
    QString path = directory().absoluteFilePath(typed);
    QFileInfo info(path);
    if (info.isDir()) {
        setDirectory(path);
        edit->clear();
        return;
    }
    if (!defaultSuffix().isEmpty() && !info.fileName().contains(QChar('.'))) {
        path += "." + defaultSuffix();
        info.setFile(path);
    }
    if (info.exists() && !testOption(QFileDialog::DontConfirmOverwrite) && !replaceConfirmed(info.fileName())) return;
    chosen_ = path;
    QDialog::accept();
}

// The name is shown as typed, never read as markup.
bool SaveFileDialog::replaceConfirmed(const QString& name) {
    QMessageBox box(QMessageBox::Warning, windowTitle(), tr("%1 already exists.\nDo you want to replace it?").arg(name),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace editor
