#pragma once
// A main window over a temporary program folder whose dialogs and desktop calls are answered
// by the test: nothing blocks, nothing is opened outside the test.
#include "editor/ui/main_window.h"
#include "fixtures/temp_folder.h"
#include "ui/offscreen_app.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace editortest {

struct WindowRig {
    fixtures::TempFolder program{"editor-ui"};
    std::vector<QString> questions, informations, errors;
    std::vector<QString> questionButtons;  // "Yes No" or "Yes Cancel", one for each question
    std::deque<bool> answers;
    std::deque<std::optional<QString>> saveAsChoices;
    std::vector<QUrl> opened;
    bool openSucceeds = true;
    bool desktopOpener = false;  // documents go to the real xdg-open found on PATH
    std::vector<std::string> openedFiles;
    std::vector<std::vector<std::string>> started;  // the program, then its arguments
    std::vector<std::string> phoneBook = {"Office", "Home"};
    std::function<bool(QPrinter&)> printer = [](QPrinter&) { return false; };
    std::function<bool(const std::string&, const std::vector<std::string>&)> starter =
        [](const std::string&, const std::vector<std::string>&) { return true; };
    // Every dialog takes the activation from the window and gives it back when it closes, as
    // under a window manager; off, the answers come without any change of focus.
    bool dialogsMoveFocus = false;
    std::unique_ptr<editor::MainWindow> window;

    explicit WindowRig(std::optional<editor::EditorFolders> folders = std::nullopt) {
        uitest::App();
        std::filesystem::create_directories(program.path() / "Scripts");
        window = std::make_unique<editor::MainWindow>(
            folders.value_or(editor::EditorFolders::InProgramFolder(program.path().string())), services());
    }
    ~WindowRig() {
        if (window) {
            dialogsMoveFocus = false;
            answers.assign(8, false);
            window->close();
        }
    }

    editor::EditorServices services() {
        editor::EditorServices s;
        s.confirm = [this](QWidget*, const QString& text) { return answer(text, "Yes No"); };
        s.confirmOrCancel = [this](QWidget*, const QString& text) { return answer(text, "Yes Cancel"); };
        s.information = [this](QWidget*, const QString& text) { informations.push_back(text); };
        s.error = [this](QWidget*, const QString& text) { errors.push_back(text); };
        s.chooseSaveAsPath = [this](QWidget*, const QString&) -> std::optional<QString> {
            passDialog();
            if (saveAsChoices.empty()) return std::nullopt;
            auto choice = saveAsChoices.front();
            saveAsChoices.pop_front();
            return choice;
        };
        s.choosePrinter = [this](QWidget*, QPrinter& p) { return printer(p); };
        s.openUrl = [this](const QUrl& url) {
            opened.push_back(url);
            return openSucceeds;
        };
        s.openDocument = [this](const QUrl& url, std::function<void()> failed) {
            if (desktopOpener) return editor::EditorServices::Desktop().openDocument(url, std::move(failed));
            opened.push_back(url);
            if (!openSucceeds) failed();
        };
        s.openFile = [this](const std::string& path) {
            openedFiles.push_back(path);
            return openSucceeds;
        };
        s.startProgram = [this](const std::string& program, const std::vector<std::string>& arguments) {
            started.push_back({program});
            started.back().insert(started.back().end(), arguments.begin(), arguments.end());
            return starter(program, arguments);
        };
        s.phoneBookEntries = [this] { return phoneBook; };
        return s;
    }

    bool answer(const QString& question, const QString& buttons) {
        questions.push_back(question);
        questionButtons.push_back(buttons);
        passDialog();
        if (answers.empty()) return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }

    void passDialog();

    std::filesystem::path script(const std::string& name) const { return program.path() / "Scripts" / name; }
    void writeScript(const std::string& name, const std::string& bytes) const {
        fixtures::WriteFileBytes(script(name), bytes);
    }
};

// Activates `window` as a window manager does when it maps or raises it: the window's focus
// widget receives the focus with Qt::ActiveWindowFocusReason.
inline void Activate(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
}

// A dialog over `window` opens and closes: the window loses the activation and gets it back.
inline void OpenAndCloseDialog(QWidget& window) {
    QDialog dialog(&window);
    dialog.setObjectName("PassingDialog");
    Activate(dialog);
    dialog.hide();
    Activate(window);
}

inline void WindowRig::passDialog() {
    if (dialogsMoveFocus && window) OpenAndCloseDialog(*window);
}

// Opens `menu` over `window` and closes it with Escape: the focus leaves for the menu and comes
// back with Qt::PopupFocusReason.
inline void OpenAndCloseMenu(QWidget& window, QMenu& menu) {
    menu.popup(window.mapToGlobal(QPoint(20, 20)));
    QCoreApplication::processEvents();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&menu, &escape);
    QCoreApplication::processEvents();
}

// Chooses `item` in `menu` with the keyboard: the menu opens, closes (the focus comes back) and
// then runs the item, in the order a real menu does.
inline void ChooseFromMenu(QWidget& window, QMenu& menu, QAction& item) {
    menu.popup(window.mapToGlobal(QPoint(20, 20)));
    QCoreApplication::processEvents();
    menu.setActiveAction(&item);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&menu, &enter);
    QCoreApplication::processEvents();
}

// Runs the event loop until `done` holds; false when `seconds` pass first.
inline bool WaitFor(const std::function<bool()>& done, int seconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace editortest
