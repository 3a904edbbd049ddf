/*
 * Works the editor window through its buttons and actions to run a script, show its log, open the
 * help page and print. The rig's replaceable hooks start processes and set up the printer, and its
 * lists record what the window asked, reported and opened. The run test starts the real runner and
 * waits for its log, so its steps depend on each other in order. The print tests send the pages to
 * a PDF file and count the page objects in its bytes.
 */
#include "editor_window_rig.h"

#include "editor/ui/s_rich_edit.h"
#include "fixtures/halcrest_run.h"

#include <QAction>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using editortest::WaitFor;
using editortest::WindowRig;

// Polled while the runner may still be at work, so a log that does not exist yet counts as
// unfinished. The error_code form of exists reports a failed lookup as false and does not throw.
bool LogFinished(const std::filesystem::path& log) {
    std::error_code error;
    if (!std::filesystem::exists(log, error)) return false;
    for (const auto& line : fixtures::ReadLogLines(log))
        if (line.find(": End script ") != std::string::npos) return true;
    return false;
}

TEST(EditorRun, StartsTheRunnerAndShowsItsLog) {
    fixtures::TempFolder scripts("editor-run scripts");
    fixtures::TempFolder settings("editor-run");
    editor::EditorFolders folders{HALCREST_PROGRAM_DIR, scripts.path().string(),
                                  (settings.path() / "wembrisk.ini").string()};
    WindowRig rig(folders);
    // Belongs to the test and not to the starter hook: destroying a QProcess kills its process,
    // and the run goes on after the hook has returned.
    QProcess runner;
    rig.starter = [&](const std::string& program, const std::vector<std::string>& arguments) {
        QStringList texts;
        for (const std::string& argument : arguments) texts << QString::fromStdString(argument);
        runner.start(QString::fromStdString(program), texts);
        // Gives false when the program cannot be started, so the window learns the result of the
        // real start.
        return runner.waitForStarted();
    };
    scripts.write("run me.ftp", "; started from the editor\r\n:done\r\n");
    rig.window->reloadScriptList();
    rig.window->show();
    rig.window->scriptList()->setCurrentRow(0);

    rig.window->button("RxSpeedButton5")->click();
    EXPECT_EQ(rig.informations, std::vector<QString>{"No log available!"}) << "no_log_before_the_run";

    // The text now differs from the file, so the run has to save it first; otherwise the runner
    // would get the old script.
    rig.window->richEdit()->setPlainText("; started from the editor\n; changed before the run");
    rig.window->showModifiedDisplay();
    rig.window->action("actionExecute")->trigger();
    ASSERT_EQ(rig.started.size(), 1u);
    // The blank in "run me.ftp" must not split the path: it stays one argument after the program.
    EXPECT_EQ(rig.started[0],
              (std::vector<std::string>{std::string(HALCREST_PROGRAM_DIR) + "/halcrest", scripts.file("run me.ftp").string()}));
    EXPECT_TRUE(rig.questions.empty()) << "saved_without_a_question";
    // The editor's "\n" is written as "\r\n", and the last line, which has no line end in the
    // editor, gets one too.
    EXPECT_EQ(scripts.read("run me.ftp"), "; started from the editor\r\n; changed before the run\r\n");

    const auto log = scripts.file("run me.History.txt");
    // The runner works in its own process, so the log is awaited before the button that needs it
    // is clicked again.
    ASSERT_TRUE(WaitFor([&] { return LogFinished(log); })) << "the runner wrote its log";
    rig.window->button("RxSpeedButton5")->click();
    EXPECT_EQ(rig.openedFiles, std::vector<std::string>{log.string()});
    const auto lines = fixtures::ReadLogLines(log);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("Start script run me.ftp"), std::string::npos) << lines[0];
    // waitForFinished also returns false for a process that has already ended, so the state is
    // checked as well.
    EXPECT_TRUE(runner.waitForFinished(60000) || runner.state() == QProcess::NotRunning);
}

TEST(EditorRun, NothingSelectedStartsNothing) {
    WindowRig rig;
    rig.window->show();
    rig.window->action("actionExecute")->trigger();
    rig.window->action("actionViewLog")->trigger();
    EXPECT_TRUE(rig.started.empty());
    EXPECT_TRUE(rig.informations.empty()) << "log_command_does_nothing_without_a_selection";
}

TEST(EditorHelp, OpensThePageBesideTheProgramsOrSaysWhy) {
    WindowRig rig;
    rig.window->action("actionHelp")->trigger();
    // The error list is never emptied in this test, so the later counts include this first error.
    ASSERT_EQ(rig.errors.size(), 1u) << "missing_page";
    EXPECT_EQ(rig.errors[0], "Unable to open the HTML file which contains the help !\n\nPlease open this file in your "
                             "Browser:\n\n  VorlHelp.html");
    EXPECT_TRUE(rig.opened.empty());

    // The page is created only after the first request failed, so this request succeeds only if
    // the file is looked for again. It also goes through the button, where the first used the
    // action.
    rig.program.write("VorlHelp.html", "<html></html>");
    rig.window->button("RxSpeedButton7")->click();
    ASSERT_EQ(rig.opened.size(), 1u);
    EXPECT_EQ(rig.opened[0].toLocalFile().toStdString(), rig.program.file("VorlHelp.html").string());
    EXPECT_EQ(rig.errors.size(), 1u);

    // The page is still there; only the opening fails now, which must add a second error.
    rig.openSucceeds = false;
    rig.window->action("actionHelp")->trigger();
    EXPECT_EQ(rig.errors.size(), 2u) << "desktop_refused_to_open_it";
}

// Counts pages by searching the raw bytes for their type entry, so it relies on these entries
// being uncompressed and written with one blank. "/Type /Page" has 11 characters and also begins
// "/Type /Pages", the node that groups pages; comparing 12 characters leaves that one out.
int PdfPages(const std::string& pdf) {
    int pages = 0;
    for (std::size_t at = 0; (at = pdf.find("/Type /Page", at)) != std::string::npos; at += 11)
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    return pages;
}

// The printed text itself is read in print_long_lines_test.cpp; here the PDF's pages show it.
TEST(EditorPrint, PrintsTheTextToPdfWithAPageEach) {
    struct Row {
        const char* rule;
        std::string script;
    };
    std::string lines;
    for (int i = 0; i < 150; ++i) lines += "; line " + std::to_string(i) + "\r\n";
    const std::vector<Row> rows{
        {"150 lines take several pages", lines},
        {"a line wider than the paper goes on over the next pages",
         "; one line\r\nMESSAGE \"" + std::string(20000, 'x') + "TAILEND\"\r\n"},
    };
    for (const auto& row : rows) {
        WindowRig rig;
        rig.writeScript("long.ftp", row.script);
        rig.window->reloadScriptList();
        rig.window->show();
        rig.window->scriptList()->setCurrentRow(0);

        const auto pdf = rig.program.file("out.pdf");
        // Takes the place of the print dialog: it sets up the printer as a user would and returns
        // true for accepted. It captures pdf by reference, so it may be called only within this
        // pass of the loop.
        rig.printer = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            printer.setPageSize(QPageSize(QPageSize::A4));
            return true;
        };
        rig.window->button("RxSpeedButton8")->click();
        EXPECT_TRUE(rig.errors.empty()) << row.rule;
        const std::string bytes = fixtures::ReadFileBytes(pdf);
        ASSERT_GT(bytes.size(), 1000u) << row.rule;
        EXPECT_EQ(bytes.substr(0, 5), "%PDF-") << row.rule;
        // One limit serves both rows: the first needs its pages for the number of lines, the
        // second for the wrapping of a single line.
        EXPECT_GE(PdfPages(bytes), 3) << row.rule;
    }
}

TEST(EditorPrint, CancelledDialogPrintsNothing) {
    WindowRig rig;
    bool asked = false;
    // The assignment yields true, so the hook notes that it was asked and returns false, as a
    // cancelled dialog does.
    rig.printer = [&](QPrinter&) { return !(asked = true); };
    // The slot is called by name. A name that is not found would leave asked false, and the next
    // check would fail.
    QMetaObject::invokeMethod(rig.window.get(), "printScript");
    EXPECT_TRUE(asked);
    EXPECT_TRUE(rig.errors.empty());
}

}  // namespace
