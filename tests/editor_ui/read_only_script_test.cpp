// A script file its owner made read-only is never replaced by a save; a writable one keeps its
// mode when it is.
#include "editor_window_rig.h"

#include "editor/ui/s_rich_edit.h"
#include "fixtures/unprivileged.h"

#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using editortest::WindowRig;

// Masks the file type bits out of st_mode, so a regular file set to 0640 gives 0640 and compares
// directly with the mode passed to chmod. The zeroed struct makes a path that stat cannot read
// give 0, which matches no mode in the table.
unsigned ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(ReadOnlyScript, SavesNeverReplaceItAndKeepTheModeOfAWritableOne) {
    // Root may write to a file whatever its mode bits say, so the refusals below can be expected
    // only of an ordinary user.
    UNPRIVILEGED_TEST();
    struct Row {
        const char* path;
        unsigned mode;
        // Replies to the questions in the order they are asked; the row must use up exactly these.
        std::deque<bool> answers;
        bool saveAsOntoIt;  // Save As of another script, choosing this file's name
        std::function<void(editor::MainWindow&)> act;
        // Picks the set of checks after the action: the file replaced, or the save refused with
        // text and window left as they were.
        bool written;
    };
    auto save = [](editor::MainWindow& w) { w.button("SaveBtn")->click(); };
    auto saveAs = [](editor::MainWindow& w) { w.button("RxSpeedButton1")->click(); };
    const std::vector<Row> rows = {
        {"save_read_only", 0444, {}, false, save, false},
        {"close_question_read_only", 0444, {true}, false, [](editor::MainWindow& w) { EXPECT_FALSE(w.close()); }, false},
        {"save_as_onto_read_only", 0444, {true}, true, saveAs, false},
        {"save_owner_may_only_read", 0400, {}, false, save, false},
        {"save_writable_keeps_mode", 0640, {}, false, save, true},
        {"save_as_onto_writable_keeps_mode", 0604, {true}, true, saveAs, true},
    };
    for (const auto& row : rows) {
        WindowRig rig;
        rig.writeScript("job.ftp", "old\r\n");
        rig.writeScript("other.ftp", "other\r\n");
        // The mode is set once the old text is in place, because 0444 and 0400 would refuse that
        // write too. chmod also ignores the umask, so the bits are exactly those of the row.
        chmod(rig.script("job.ftp").c_str(), row.mode);
        rig.window->reloadScriptList();
        rig.window->show();
        const auto opened = rig.window->scriptList()->findItems(row.saveAsOntoIt ? "other.ftp" : "job.ftp",
                                                                Qt::MatchExactly);
        rig.window->scriptList()->setCurrentItem(opened.at(0));
        rig.window->richEdit()->setPlainText("new");
        rig.window->showModifiedDisplay();
        // For example, close_question_read_only answers true to the question on closing; the save
        // it leads to fails, so close() returns false and the window stays open.
        rig.answers = row.answers;
        if (row.saveAsOntoIt) rig.saveAsChoices = {QString::fromStdString(rig.script("job.ftp").string())};

        row.act(*rig.window);

        EXPECT_EQ(ModeOf(rig.script("job.ftp")), row.mode) << row.path;
        EXPECT_TRUE(rig.answers.empty()) << row.path << ": every question was asked";
        if (row.written) {
            EXPECT_EQ(fixtures::ReadFileBytes(rig.script("job.ftp")), "new\r\n") << row.path;
            EXPECT_TRUE(rig.errors.empty()) << row.path;
            EXPECT_FALSE(rig.window->modified()) << row.path;
            continue;
        }
        EXPECT_EQ(fixtures::ReadFileBytes(rig.script("job.ftp")), "old\r\n") << row.path;
        // Stops the test here when no error was reported, since the next check reads errors[0].
        ASSERT_EQ(rig.errors.size(), 1u) << row.path;
        EXPECT_EQ(rig.errors[0].toStdString(), "Cannot write the file " + rig.script("job.ftp").string() +
                                                   ": Permission denied")
            << row.path;
        // After a refused save the text exists only in the editor, so it must still be there and
        // still count as changed.
        EXPECT_EQ(rig.window->richEdit()->toPlainText(), "new") << row.path;
        EXPECT_TRUE(rig.window->modified()) << row.path;
        EXPECT_TRUE(rig.window->isVisible()) << row.path;
        EXPECT_EQ(rig.window->findChild<QLabel*>("statusState")->text(), "Changed!") << row.path;
    }
}

}  // namespace
