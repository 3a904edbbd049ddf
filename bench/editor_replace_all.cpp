// Replace All in the editor: a script of "GET fileN.txt localN.txt" lines, Search / Replace of
// "GET" by "SEND GET", answered All at the first question, against the plain load of the same
// text into the same pane, at two sizes. "Per doubling" is how much the Replace All time grows
// each time the lines double: 2.0 when linear.
//
//   bench_editor_replace_all [small-lines] [big-lines]      (default 5000 50000; Qt offscreen)
#include "editor_bench.h"

#include "editor/ui/editor_aids_setup.h"
#include "editor/ui/find_replace_dialogs.h"
#include "editor/ui/main_window.h"
#include "editor/ui/s_rich_edit.h"
#include "platform/dialup.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>

#include <algorithm>
#include <filesystem>

namespace {

using namespace editorbench;

QString Script(int lines) {
    QString text;
    for (int i = 0; i < lines; ++i) text += QString("GET file%1.txt local%1.txt\n").arg(i);
    return text;
}

// The best of some rounds, each in a fresh window.
Figures Measure(int lines) {
    const std::filesystem::path program = std::filesystem::temp_directory_path() / "bench-editor-replace-all";
    std::filesystem::remove_all(program);
    std::filesystem::create_directories(program / "Scripts");
    const QString text = Script(lines);

    Figures best;
    for (int round = 0; round < kRounds; ++round) {
        editor::MainWindow window(editor::EditorFolders::InProgramFolder(program.string()), Quiet());
        auto* aids = new editor::EditorAids(window, nullptr, (program / "wizard.ini").string());
        aids->findReplace().ask = [](QWidget*, const QString&, bool) { return editor::ReplaceAnswer::All; };
        window.show();
        QApplication::processEvents();

        auto start = Clock::now();
        window.richEdit()->setPlainText(text);
        window.richEdit()->repaint();
        QApplication::processEvents();
        best.plain = std::min(best.plain, Seconds(start));

        window.richEdit()->GotoLine(0);
        aids->findReplace().SearchReplace1Click();
        editor::SearchDialog* dialog = aids->findReplace().replaceDialog();
        dialog->findChild<QLineEdit*>("FindText")->setText("GET");
        dialog->findChild<QLineEdit*>("ReplaceText")->setText("SEND GET");
        start = Clock::now();
        dialog->findChild<QPushButton*>("ReplaceAllButton")->click();
        window.richEdit()->repaint();
        QApplication::processEvents();
        best.measured = std::min(best.measured, Seconds(start));
        if (!window.richEdit()->document()->lastBlock().previous().text().startsWith("SEND GET "))
            std::fprintf(stderr, "not replaced to the end\n");
    }
    std::filesystem::remove_all(program);
    return best;
}

}  // namespace

int main(int argc, char** argv) { return editorbench::Run(argc, argv, "replace all", Measure); }
