// Opening a big script in the editor: selecting it in the script list (read, shown, every line
// coloured, painted) against the plain load of the same text into the same pane, at two sizes.
// "Per doubling" is how much the opening time grows each time the lines double: 2.0 when linear.
//
//   bench_editor_open [small-lines] [big-lines]      (default 5000 50000; Qt offscreen)
#include "editor_bench.h"

#include "editor/core/script_text_file.h"
#include "editor/ui/editor_aids_setup.h"
#include "editor/ui/main_window.h"
#include "editor/ui/rich_edit_lines.h"
#include "editor/ui/s_rich_edit.h"
#include "platform/dialup.h"

#include <QApplication>
#include <QListWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace editorbench;

// A script of comments, labels and command lines, as scripts mix them.
std::string Script(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        switch (i % 4) {
        case 0: text += "; step " + std::to_string(i) + "\r\n"; break;
        case 1: text += ":label" + std::to_string(i) + "\r\n"; break;
        case 2: text += "GET \"/pub/file" + std::to_string(i) + ".dat\" \"c:\\in\\\"\r\n"; break;
        default: text += "remote-cd \"/pub/" + std::to_string(i) + "\"\r\n"; break;
        }
    }
    return text;
}

// The best of some rounds, each in a fresh window over a fresh program folder.
Figures Measure(int lines) {
    const std::filesystem::path program = std::filesystem::temp_directory_path() / "bench-editor-open";
    std::filesystem::remove_all(program);
    std::filesystem::create_directories(program / "Scripts");
    const std::filesystem::path script = program / "Scripts" / "big.ftp";
    std::ofstream(script, std::ios::binary) << Script(lines);

    Figures best;
    for (int round = 0; round < kRounds; ++round) {
        editor::MainWindow window(editor::EditorFolders::InProgramFolder(program.string()), Quiet());
        new editor::EditorAids(window, nullptr, (program / "wizard.ini").string());
        window.show();
        QApplication::processEvents();

        auto start = Clock::now();
        editor::RichEditLines(*window.richEdit()).setLines(editor::LoadScriptText(script.string()).lines);
        window.richEdit()->repaint();
        QApplication::processEvents();
        best.plain = std::min(best.plain, Seconds(start));
        window.richEdit()->clear();
        QApplication::processEvents();

        start = Clock::now();
        window.scriptList()->setCurrentRow(0);
        window.richEdit()->repaint();
        QApplication::processEvents();
        best.measured = std::min(best.measured, Seconds(start));
        if (window.richEdit()->document()->blockCount() != lines) std::fprintf(stderr, "not opened whole\n");
    }
    std::filesystem::remove_all(program);
    return best;
}

}  // namespace

int main(int argc, char** argv) { return editorbench::Run(argc, argv, "open+colour", Measure); }
