#pragma once
// What the editor's windows ask of the desktop: questions, the Save As and print dialogs,
// opening documents and links, starting programs. Tests replace them, so nothing blocks and
// nothing is opened outside the test.
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPrinter;
class QWidget;

namespace editor {

struct EditorServices {
    // Yes/No confirmation box; true on Yes.
    std::function<bool(QWidget* parent, const QString& text)> confirm;
    // Yes/Cancel confirmation box; true on Yes.
    std::function<bool(QWidget* parent, const QString& text)> confirmOrCancel;
    std::function<void(QWidget* parent, const QString& text)> information;
    std::function<void(QWidget* parent, const QString& text)> error;
    // The Save As dialog in `folder`; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& folder)> chooseSaveAsPath;
    // The print dialog; false when cancelled.
    std::function<bool(QWidget* parent, QPrinter& printer)> choosePrinter;
    // A document or address opened with its desktop program; false on failure.
    std::function<bool(const QUrl& url)> openUrl;
    // A document opened by the desktop's opener, not waited for; `failed` runs later when the
    // opener cannot start or ends with a failure status (no program for the type, say).
    std::function<void(const QUrl& url, std::function<void()> failed)> openDocument;
    // A program started with an argument list, not waited for.
    std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
    // The names of the dial-up phone book's entries, in its order.
    std::function<std::vector<std::string>()> phoneBookEntries;

    // Real dialogs, QDesktopServices, xdg-open, detached processes and the system's phone book.
    static EditorServices Desktop();
};

// "\r" in the editor's texts breaks a line; message boxes want "\n".
QString MessageText(std::string_view text);

}  // namespace editor
