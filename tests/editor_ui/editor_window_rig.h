#pragma once
// A main window over a temporary program folder whose dialogs and desktop calls are answered
// by the test: nothing blocks, nothing is opened outside the test.
#include "editor/ui/main_window.h"
#include "fixtures/temp_folder.h"
#include "ui/offscreen_app.h"

#include <QCoreApplication>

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
    std::deque<bool> answers;
    std::deque<std::optional<QString>> saveAsChoices;
    std::vector<QUrl> opened;
    bool openSucceeds = true;
    std::vector<QStringList> started;
    std::vector<std::string> phoneBook = {"Office", "Home"};
    std::function<bool(QPrinter&)> printer = [](QPrinter&) { return false; };
    std::function<bool(const QString&, const QStringList&)> starter = [](const QString&, const QStringList&) {
        return true;
    };
    std::unique_ptr<editor::MainWindow> window;

    explicit WindowRig(std::optional<editor::EditorFolders> folders = std::nullopt) {
        uitest::App();
        std::filesystem::create_directories(program.path() / "Scripts");
        window = std::make_unique<editor::MainWindow>(
            folders.value_or(editor::EditorFolders::InProgramFolder(program.path().string())), services());
    }
    ~WindowRig() {
        if (window) {
            answers.assign(8, false);
            window->close();
        }
    }

    editor::EditorServices services() {
        editor::EditorServices s;
        s.confirm = [this](QWidget*, const QString& text) {
            questions.push_back(text);
            if (answers.empty()) return false;
            const bool answer = answers.front();
            answers.pop_front();
            return answer;
        };
        s.information = [this](QWidget*, const QString& text) { informations.push_back(text); };
        s.error = [this](QWidget*, const QString& text) { errors.push_back(text); };
        s.chooseSaveAsPath = [this](QWidget*, const QString&) -> std::optional<QString> {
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
        s.startProgram = [this](const QString& program, const QStringList& arguments) {
            started.push_back(QStringList{program} + arguments);
            return starter(program, arguments);
        };
        s.phoneBookEntries = [this] { return phoneBook; };
        return s;
    }

    std::filesystem::path script(const std::string& name) const { return program.path() / "Scripts" / name; }
    void writeScript(const std::string& name, const std::string& bytes) const {
        fixtures::WriteFileBytes(script(name), bytes);
    }
};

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
