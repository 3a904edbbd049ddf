#include "editor/ui/editor_services.h"

#include "editor/ui/save_file_dialog.h"
#include "platform/dialup.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>

namespace editor {

namespace {

bool AnsweredYes(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons) {
    return QMessageBox::question(parent, QApplication::applicationName(), text, buttons) == QMessageBox::Yes;
}

}  // namespace

EditorServices EditorServices::Desktop() {
    EditorServices services;
    services.confirm = [](QWidget* parent, const QString& text) {
        return AnsweredYes(parent, text, QMessageBox::Yes | QMessageBox::No);
    };
    services.confirmOrCancel = [](QWidget* parent, const QString& text) {
        return AnsweredYes(parent, text, QMessageBox::Yes | QMessageBox::Cancel);
    };
    services.information = [](QWidget* parent, const QString& text) {
        QMessageBox::information(parent, QApplication::applicationName(), text);
    };
    services.error = [](QWidget* parent, const QString& text) {
        QMessageBox::critical(parent, QApplication::applicationName(), text);
    };
    services.chooseSaveAsPath = [](QWidget* parent, const QString& folder) -> std::optional<QString> {
        SaveFileDialog dialog(parent, QString(), folder, "Script files (*.ftp)");
        dialog.setDefaultSuffix("ftp");
        // The editor asks itself, under the name it writes (blanks of the name become "_").
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() != QDialog::Accepted || dialog.chosenFile().isEmpty()) return std::nullopt;
        return dialog.chosenFile();
    };
    services.choosePrinter = [](QWidget* parent, QPrinter& printer) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    services.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    // QDesktopServices only tells whether xdg-open started; its exit status says whether the
    // document was opened. The process deletes itself when it ends.
    services.openDocument = [](const QUrl& url, std::function<void()> failed) {
        auto* opener = new QProcess;
        opener->setProcessChannelMode(QProcess::ForwardedChannels);
        QObject::connect(opener, &QProcess::finished, opener, [opener, failed](int code, QProcess::ExitStatus how) {
            if (how != QProcess::NormalExit || code != 0) failed();
            opener->deleteLater();
        });
        QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, failed](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart) return;
            failed();
            opener->deleteLater();
        });
        opener->start("xdg-open", {url.isLocalFile() ? url.toLocalFile() : url.toString()});
    };
    services.startProgram = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    services.phoneBookEntries = [] { return platform::SystemDialupProvider()->PhoneBookEntries(); };
    return services;
}

QString MessageText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).replace(QChar('\r'), QChar('\n'));
}

}  // namespace editor
