// Scripts whose file names hold a "\", Latin-1 bytes or text that looks like markup: the editor
// opens, saves, runs, shows the log of and removes exactly the file its list shows, the runner
// gets that path byte for byte, and the name is shown as written.
#include "editor/ui/s_rich_edit.h"
#include "editor_window_rig.h"
#include "fixtures/halcrest_run.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

namespace fs = std::filesystem;
using editortest::WaitFor;
using editortest::WindowRig;

// WaitFor polls this until the runner is done. The error_code overload of exists makes a log that
// is not there yet count as unfinished instead of throwing, and a half-written log counts as
// unfinished until its end line appears.
bool LogFinished(const fs::path& log) {
    std::error_code error;
    if (!fs::exists(log, error)) return false;
    const auto lines = fixtures::ReadLogLines(log);
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& line) { return line.find(": End script ") != std::string::npos; });
}

// The whole line must match, so callers give the leading blank the log puts before a command, as
// in " PROXYUSER=changed".
bool Holds(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Gives bare file names with their bytes untouched. A set is used because directory_iterator
// promises no order, so two listings can be compared directly.
std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// A window over the real runner, with its scripts in a folder of their own; Execute starts the
// runner as the desktop does.
struct NamesRig {
    // Members are built in the order declared: rig's initialiser reads both folder paths, so the
    // folders must stay above it. Destruction runs the other way, so the window goes before its
    // folders.
    fixtures::TempFolder scripts{"editor-names scripts"};
    fixtures::TempFolder settings{"editor-names"};
    WindowRig rig{editor::EditorFolders{HALCREST_PROGRAM_DIR, scripts.path().string(),
                                        (settings.path() / "wembrisk.ini").string()}};

    NamesRig() {
        // Hands the call on to the desktop's own startProgram, so a process really runs and writes
        // the log that execute waits for.
        rig.starter = [](const std::string& program, const std::vector<std::string>& arguments) {
            return editor::EditorServices::Desktop().startProgram(program, arguments);
        };
    }
    // Shows and selects a script by its exact bytes. The list is reloaded first because the tests
    // write their files after the window was built.
    void choose(const std::string& name) {
        rig.window->reloadScriptList();
        rig.window->show();
        const auto& names = rig.window->core().scriptList().names();
        const auto at = std::find(names.begin(), names.end(), name);
        // ASSERT_NE leaves only this helper when the name is missing; the calling test goes on
        // with the selection it had.
        ASSERT_NE(at, names.end()) << name;
        // The position in names() is used as the widget's row, so both lists must keep the same
        // order.
        rig.window->scriptList()->setCurrentRow(static_cast<int>(at - names.begin()));
    }
    // Execute, then the run's log once it is finished.
    std::vector<std::string> execute(const fs::path& script, const fs::path& log) {
        // Triggers the action, checks that the runner got the script path as its single argument,
        // then waits for the log. The checks are EXPECTs, so after a timeout the lines written so
        // far are still returned.
        rig.window->action("actionExecute")->trigger();
        EXPECT_EQ(rig.started.back(),
                  (std::vector<std::string>{std::string(HALCREST_PROGRAM_DIR) + "/halcrest", script.string()}));
        EXPECT_TRUE(WaitFor([&] { return LogFinished(log); })) << "the runner wrote " << log;
        return fixtures::ReadLogLines(log);
    }
};

// The file's name is back\slash.ftp, with the backslash as an ordinary character. If it were
// turned into a separator, the path would lead to slash.ftp in the folder "back", so that file
// exists as well and each step checks that it was left alone.
TEST(ScriptNames, ABackslashNameIsItsOwnFileBesideASameSpelledFolder) {
    NamesRig names;
    const std::string name = "back\\slash.ftp";
    const fs::path mine = names.scripts.file(name), other = names.scripts.path() / "back" / "slash.ftp";
    fs::create_directories(other.parent_path());
    // The two files differ in their value, so the text shown, saved or logged tells which of them
    // was used.
    fixtures::WriteFileBytes(other, "PROXYUSER=other\r\n");
    fixtures::WriteFileBytes(mine, "PROXYUSER=mine\r\n");
    WindowRig& rig = names.rig;
    names.choose(name);
    EXPECT_EQ(rig.window->richEdit()->toPlainText(), "PROXYUSER=mine") << "opened";
    EXPECT_EQ(rig.window->currentScript(), mine.string());

    // The pane separates lines with "\n", while the saved file ends each line, the last one too,
    // with "\r\n".
    rig.window->richEdit()->setPlainText("PROXYUSER=mine\nPROXYUSER=changed");
    rig.window->showModifiedDisplay();
    rig.window->action("actionSave")->trigger();
    EXPECT_EQ(fixtures::ReadFileBytes(mine), "PROXYUSER=mine\r\nPROXYUSER=changed\r\n") << "saved";
    EXPECT_EQ(fixtures::ReadFileBytes(other), "PROXYUSER=other\r\n");

    // The log lies beside the script, with ".History.txt" in place of ".ftp" and the backslash
    // kept.
    const fs::path log = names.scripts.file("back\\slash.History.txt");
    const auto lines = names.execute(mine, log);
    EXPECT_TRUE(Holds(lines, " PROXYUSER=changed")) << "ran";
    EXPECT_FALSE(Holds(lines, " PROXYUSER=other"));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find(": Start script " + name + " **"), std::string::npos) << lines[0];
    EXPECT_FALSE(fs::exists(other.parent_path() / "slash.History.txt"));

    rig.window->button("RxSpeedButton5")->click();
    EXPECT_EQ(rig.openedFiles, std::vector<std::string>{log.string()}) << "its log";

    // The answer has to be queued before the click, because the question is asked and answered
    // while the click is handled.
    rig.answers = {true};
    rig.window->button("RxSpeedButton4")->click();
    ASSERT_FALSE(rig.questions.empty());
    EXPECT_EQ(rig.questions.back(), QString::fromStdString("Delete script: \"" + name + "\"?"));
    EXPECT_FALSE(fs::exists(mine)) << "removed";
    EXPECT_EQ(fixtures::ReadFileBytes(other), "PROXYUSER=other\r\n");
}

TEST(ScriptNames, ALatin1NameRunsUnderItsOwnBytes) {
    NamesRig names;
    // The byte E9 followed by a blank is not valid UTF-8, so a trip through a UTF-8 string would
    // change the name. The blank also ends the hex escape in the literal.
    const std::string name = "caf\xE9 latin1name.ftp", logName = "caf\xE9 latin1name.History.txt";
    const fs::path script = names.scripts.file(name);
    fixtures::WriteFileBytes(script, "PROXYUSER=latin\r\n");
    WindowRig& rig = names.rig;
    names.choose(name);
    // Only the display is converted: the Latin-1 byte E9 is U+00E9, which is C3 A9 in UTF-8. The
    // file on disk keeps its single byte.
    EXPECT_EQ(rig.window->scriptList()->item(0)->text(), QString::fromUtf8("caf\xC3\xA9 latin1name.ftp"))
        << "shown as Latin-1";
    EXPECT_EQ(rig.window->richEdit()->toPlainText(), "PROXYUSER=latin");

    const fs::path log = names.scripts.file(logName);
    EXPECT_TRUE(Holds(names.execute(script, log), " PROXYUSER=latin"));
    // Comparing the whole folder also catches a second log written under a converted spelling of
    // the name.
    EXPECT_EQ(Entries(names.scripts.path()), (std::set<std::string>{name, logName})) << "no other log";

    rig.window->button("RxSpeedButton5")->click();
    EXPECT_EQ(rig.openedFiles, std::vector<std::string>{log.string()});
}

TEST(ScriptNames, AMarkupLookingNameIsShownAsWritten) {
    NamesRig names;
    // Read as markup, this would come out as "amp&bold < x.ftp", with the tag gone and the entity
    // decoded.
    const std::string name = "amp&<b>bold &lt; x.ftp";
    names.scripts.write(name, "PROXYUSER=x\r\n");
    WindowRig& rig = names.rig;
    names.choose(name);
    const QString path = QString::fromStdString(names.scripts.file(name).string());
    auto* status = rig.window->findChild<QLabel*>("statusPath");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), path);
    // text() returns the string as it was set whatever the format, so the format needs its own
    // check: a QLabel left on automatic detection could draw this path as rich text.
    EXPECT_EQ(status->textFormat(), Qt::PlainText) << "status bar";

    // Tool tips may be drawn as rich text, so the tip is parsed as HTML here and has to give back
    // the plain name. A name put in unescaped would lose its "<b>".
    QTextDocument tip;
    tip.setHtml(rig.window->scriptList()->item(0)->toolTip());
    EXPECT_EQ(tip.toPlainText(), QString::fromStdString(name)) << "tool tip";

    // Declining is enough, since only the wording of the question is under test.
    rig.answers = {false};
    rig.window->button("RxSpeedButton4")->click();
    ASSERT_FALSE(rig.questions.empty());
    EXPECT_EQ(rig.questions.back(), QString::fromStdString("Delete script: \"" + name + "\"?"));
}

}  // namespace
