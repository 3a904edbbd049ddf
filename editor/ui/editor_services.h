#pragma once
// What the editor's windows ask of the desktop: questions, the Save As and print dialogs,
// opening documents and links, starting programs. Tests replace them, so nothing blocks and
// nothing is opened outside the test. The boxes show their texts as plain text: a file name in
// them is never read as markup. Paths of files and programs are bytes, as the file system
// gives them, so a name that is no UTF-8 reaches the program unchanged.
#include <QString>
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
    // A local file opened by the desktop's opener, not waited for.
    std::function<bool(const std::string& path)> openFile;
    // A program started with an argument list, not waited for.
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments)> startProgram;
    // The names of the dial-up phone book's entries, in its order.
    std::function<std::vector<std::string>()> phoneBookEntries;

    // Real dialogs, QDesktopServices, xdg-open, detached processes and the system's phone book.
    static EditorServices Desktop();
};

// "\r" in the editor's texts breaks a line; message boxes want "\n". A text that names a file
// whose name is no UTF-8 is shown as Latin-1, as a script's text is.
QString MessageText(std::string_view text);
// A file name or path as the windows show it: UTF-8, or Latin-1 when it is no UTF-8.
QString ShownText(std::string_view bytes);

}  // namespace editor
