/*
 * Supplies the real desktop behind the editor's service callbacks, and turns raw bytes into text a
 * window can show. Desktop() fills a struct with lambdas that capture nothing, so a caller may
 * copy it or swap single members. The four message callbacks share ShowBox, the two questions by
 * way of AnsweredYes. Documents go through a watched QProcess that can report a late failure,
 * while files and programs start detached and answer with a bool.
 */
#include "editor/ui/editor_services.h"

#include "editor/ui/save_file_dialog.h"
#include "platform/detached_program.h"
#include "platform/dialup.h"
#include "platform/text_encoding.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>

namespace editor {

namespace {

int ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, QApplication::applicationName(), text, buttons, parent);
    // Qt's default format guesses whether a text is markup, so a file name with tags in it could
    // be drawn as formatting.
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

bool AnsweredYes(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons) {
    return ShowBox(parent, QMessageBox::Question, text, buttons) == QMessageBox::Yes;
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
        ShowBox(parent, QMessageBox::Information, text, QMessageBox::Ok);
    };
    services.error = [](QWidget* parent, const QString& text) {
        ShowBox(parent, QMessageBox::Critical, text, QMessageBox::Ok);
    };
    services.chooseSaveAsPath = [](QWidget* parent, const QString& folder) -> std::optional<QString> {
        SaveFileDialog dialog(parent, QString(), folder, "Script files (*.ftp)");
        dialog.setDefaultSuffix("ftp");
        // The editor asks itself, under the name it writes (blanks of the name become "_").
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // An accepted dialog without a file counts as cancelled, so a caller that gets a value
        // never gets an empty path.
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
        // Runs after openDocument has returned, so failed is captured by value. A crash leaves no
        // meaningful exit code, hence the test of the status too; a normal exit with code 3 also
        // runs failed.
        QObject::connect(opener, &QProcess::finished, opener, [opener, failed](int code, QProcess::ExitStatus how) {
            if (how != QProcess::NormalExit || code != 0) failed();
            opener->deleteLater();
        });
        QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, failed](QProcess::ProcessError error) {
            // A process that fails to start emits no finished signal, so report and deletion
            // happen here. A crash is followed by finished, and handling it here too would call
            // failed twice.
            if (error != QProcess::FailedToStart) return;
            failed();
            opener->deleteLater();
        });
        // Started after both connections, so a failure raised inside start() still reaches them.
        opener->start("xdg-open", {url.isLocalFile() ? url.toLocalFile() : url.toString()});
    };
    services.openFile = [](const std::string& path) { return platform::StartDetachedProgram("xdg-open", {path}); };
    services.startProgram = [](const std::string& program, const std::vector<std::string>& arguments) {
        return platform::StartDetachedProgram(program, arguments);
    };
    services.phoneBookEntries = [] { return platform::SystemDialupProvider()->PhoneBookEntries(); };
    return services;
}

QString MessageText(std::string_view text) { return ShownText(text).replace(QChar('\r'), QChar('\n')); }

QString ShownText(std::string_view bytes) {
    // The lone byte E9 is no valid UTF-8 and is read as Latin-1 "é"; the pair C3 A9 is valid and
    // is read as the same letter.
    const auto encoding = platform::IsValidUtf8(bytes) ? platform::TextEncoding::Utf8 : platform::TextEncoding::Latin1;
    return QString::fromStdString(platform::DecodeLine(bytes, encoding));
}

}  // namespace editor
