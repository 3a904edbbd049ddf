// The INI files the editor keeps its window places and wizard fields in: the main window opens on
// the screen whatever "wembrisk.ini" says, and every settings file keeps what its user gave it (its
// mode, its link, its bytes) and what the editor did not change.
#include "editor/core/wizard_script.h"
#include "editor/ui/script_wizard_window.h"
#include "platform/ini_file.h"
#include "editor_window_rig.h"
#include "fixtures/unprivileged.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using editortest::WindowRig;

// The mask keeps the permission bits with set-id and sticky, and drops the file type. stat follows
// links, so a link reports the mode of the file it leads to.
unsigned ModeOf(const fs::path& path) {
    struct stat info{};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Lines end in a bare "\n" while the editor writes "\r\n", so an unwanted rewrite shows up in the
// bytes even when no value changed.
std::string Placement(int left, int top, int width, int height) {
    return "[ScriptMainScreen]\nLeft=" + std::to_string(left) + "\nTop=" + std::to_string(top) +
           "\nWidth=" + std::to_string(width) + "\nHeight=" + std::to_string(height) + "\nPanel1.Width=106\nMaximized=0\n";
}

// The main window of a program folder whose files were written first.
void Reopen(WindowRig& rig) {
    // The old window is destroyed before the new one is built. Assigning alone would build the new
    // one first and have two windows on the same settings file for a moment.
    rig.window.reset();
    rig.window = std::make_unique<editor::MainWindow>(
        editor::EditorFolders::InProgramFolder(rig.program.path().string()), rig.services());
}

fs::path WindowIni(const WindowRig& rig) { return rig.program.path() / "wembrisk.ini"; }
fs::path WizardIni(const WindowRig& rig) { return rig.program.path() / "vorlane.INI"; }

// The wizard opens over the window and is cancelled at once, as the user does.
void OpenAndCancelWizard(const WindowRig& rig, QString* proxyShown = nullptr) {
    // Works without a phone book, hence the null provider, and takes its settings from the rig's
    // own program folder.
    editor::ScriptWizardWindow wizard(nullptr, WizardIni(rig).string(), rig.window.get());
    wizard.show();
    QCoreApplication::processEvents();
    if (proxyShown) *proxyShown = wizard.findChild<QLineEdit*>("Edit8")->text();
    // Cancelling stores the settings as well, so this click is what makes the wizard write its
    // file.
    wizard.findChild<QPushButton*>("BitBtn2")->click();
}

// Each place is tried twice: the window must open inside the screen, and after closing, the place
// it stored must be inside too, so a bad entry is not carried on.
TEST(SettingsFiles, TheMainWindowOpensWhollyOnTheScreenWhateverThePlaceStored) {
    struct Row {
        const char* rule;
        int left, top, width, height;
    };
    const std::vector<Row> rows = {
        {"off_the_screen", 3000, 2000, 574, 379},
        {"left_of_and_above_it", -900, -700, 574, 379},
        {"larger_than_the_screen", 0, 0, 100000, 100000},
        {"larger_and_off_it", 5000, -5000, 32767, 32767},
        {"on_the_screen", 159, 107, 574, 379},
    };
    for (const Row& row : rows) {
        WindowRig rig;
        // The rig has already built a window, so the file is written first and Reopen then makes
        // one that reads it.
        fixtures::WriteFileBytes(WindowIni(rig), Placement(row.left, row.top, row.width, row.height));
        Reopen(rig);
        editortest::Activate(*rig.window);
        const QRect screen = rig.window->screen()->availableGeometry();
        // frameGeometry includes the title bar and borders, so these have to fit as well as the
        // contents.
        EXPECT_TRUE(screen.contains(rig.window->frameGeometry()))
            << row.rule << ": " << rig.window->frameGeometry().x() << "," << rig.window->frameGeometry().y() << " "
            << rig.window->frameGeometry().width() << "x" << rig.window->frameGeometry().height();
        // A place that already fits must be used exactly as stored. It is compared with
        // geometry(), which leaves the frame out.
        if (screen.contains(QRect(row.left, row.top, row.width, row.height))) {
            EXPECT_EQ(rig.window->geometry(), QRect(row.left, row.top, row.width, row.height)) << row.rule;
        }
        ASSERT_TRUE(rig.window->close()) << row.rule;
        Reopen(rig);
        const platform::IniFile stored(WindowIni(rig).string());
        // Missing keys read as 0. A place with all four missing is a null rectangle, which
        // contains() rejects, so a file without a stored place fails here.
        const QRect place(stored.readInteger("ScriptMainScreen", "Left", 0), stored.readInteger("ScriptMainScreen", "Top", 0),
                          stored.readInteger("ScriptMainScreen", "Width", 0),
                          stored.readInteger("ScriptMainScreen", "Height", 0));
        EXPECT_TRUE(screen.contains(place)) << row.rule << ": the place stored is on the screen";
    }
}

TEST(SettingsFiles, AWrittenSettingsFileKeepsItsModeAndLinkAndAnUnchangedOneIsNotRewritten) {
    struct Row {
        const char* rule;
        std::function<fs::path(const WindowRig&)> make;  // makes wembrisk.ini; the file that holds it
        bool moved;                                      // the user moves the window
    };
    const std::string stored = Placement(159, 107, 574, 379);
    // The modes 0600, 0640 and 0604 all differ from the common 0644, so a file created anew with
    // default rights would be noticed.
    const std::vector<Row> rows = {
        {"private_file_stays_private",
         [&](const WindowRig& rig) {
             fixtures::WriteFileBytes(WindowIni(rig), stored);
             // The mode is set after writing, because the umask has a say in the mode a new file
             // gets.
             chmod(WindowIni(rig).c_str(), 0600);
             return WindowIni(rig);
         },
         true},
        {"a_link_keeps_leading_to_the_file_written",
         [&](const WindowRig& rig) {
             const fs::path real = rig.program.path() / "settings" / "editor.ini";
             fs::create_directories(real.parent_path());
             fixtures::WriteFileBytes(real, stored);
             chmod(real.c_str(), 0640);
             // Saving by putting a new file in place of wembrisk.ini would destroy this link and
             // leave editor.ini with its old content; the checks on the bytes and on the link each
             // catch that.
             fs::create_symlink(real, WindowIni(rig));
             return real;
         },
         true},
        {"nothing_changed_nothing_written",
         [&](const WindowRig& rig) {
             fixtures::WriteFileBytes(WindowIni(rig), stored);
             chmod(WindowIni(rig).c_str(), 0604);
             return WindowIni(rig);
         },
         false},
    };
    for (const Row& row : rows) {
        WindowRig rig;
        const fs::path file = row.make(rig);
        const unsigned mode = ModeOf(file);
        Reopen(rig);
        editortest::Activate(*rig.window);
        if (row.moved) rig.window->move(200, 150);
        // Read back instead of taken as 200, because move() places the frame while geometry()
        // starts inside it.
        const int left = rig.window->geometry().left();
        ASSERT_TRUE(rig.window->close()) << row.rule;
        const std::string now = fixtures::ReadFileBytes(file);
        EXPECT_EQ(ModeOf(file), mode) << row.rule;
        if (row.moved) {
            // The line end in the search makes the number match as a whole, so Left=20 could not
            // pass for Left=200.
            EXPECT_NE(now.find("Left=" + std::to_string(left) + "\r\n"), std::string::npos) << row.rule << ": " << now;
        } else {
            EXPECT_EQ(now, stored) << row.rule << ": its bytes, line ends included";
        }
        // True for the link row alone, where the file holding the bytes is not wembrisk.ini
        // itself.
        if (file != WindowIni(rig)) {
            EXPECT_TRUE(fs::is_symlink(WindowIni(rig))) << row.rule;
        }
    }
}

// A user makes a settings file read-only to keep it as it is: the editor leaves it so, says so on
// a line of its own, and goes on.
TEST(SettingsFiles, AFileItsUserMadeReadOnlyStaysAsItIs) {
    // Root can write to a file whatever its mode, so the refusal can be seen only by an ordinary
    // user.
    UNPRIVILEGED_TEST();
    struct Row {
        const char* rule;
        std::function<fs::path(const WindowRig&)> file;
        std::string bytes;
        unsigned mode;
        std::function<void(WindowRig&)> use;
    };
    const std::vector<Row> rows = {
        {"window_place_0444", WindowIni, Placement(159, 107, 574, 379), 0444,
         [](WindowRig& rig) {
             // Without a move there would be nothing new to store, and so no failed write to
             // report.
             rig.window->move(210, 160);
             EXPECT_TRUE(rig.window->close()) << "the window closes all the same";
         }},
        {"window_place_0400", WindowIni, Placement(159, 107, 574, 379), 0400,
         [](WindowRig& rig) {
             // Mode 0400 leaves the owner able to read, so the place still loads and only storing
             // it fails.
             rig.window->move(210, 160);
             EXPECT_TRUE(rig.window->close());
         }},
        {"wizard_fields_0444", WizardIni, "[TScriptWizard]\r\nEdit8_Text=proxy\r\n", 0444,
         [](WindowRig& rig) { OpenAndCancelWizard(rig); }},
    };
    for (const Row& row : rows) {
        WindowRig rig;
        const fs::path file = row.file(rig);
        fixtures::WriteFileBytes(file, row.bytes);
        chmod(file.c_str(), row.mode);
        Reopen(rig);
        editortest::Activate(*rig.window);
        // Capturing starts after the window is open, so the text holds only what was said while
        // storing.
        testing::internal::CaptureStderr();
        row.use(rig);
        // The added line break lets the search below demand that the message starts a line, even
        // when it is the first thing printed.
        const std::string said = "\n" + testing::internal::GetCapturedStderr();
        EXPECT_EQ(fixtures::ReadFileBytes(file), row.bytes) << row.rule;
        EXPECT_EQ(ModeOf(file), row.mode) << row.rule;
        EXPECT_NE(said.find("\nvorlane: settings not stored in " + file.string() + ": Permission denied\n"),
                  std::string::npos)
            << row.rule << ": " << said;
        // The failure is told on stderr only; the window reports no error to the user.
        EXPECT_TRUE(rig.errors.empty()) << row.rule;
    }
}

TEST(SettingsFiles, AStoredValueTheUserLeftAloneKeepsItsBytes) {
    WindowRig rig;
    // E9 and FC are letters in Latin-1 but invalid as UTF-8 here, so decoding and writing back as
    // UTF-8 would change the bytes.
    const std::string bytes = "[TScriptWizard]\r\nEdit8_Text=prox\xE9\r\nComboBox1_Text=B\xFCro\r\n";
    fixtures::WriteFileBytes(WizardIni(rig), bytes);
    QString shown;
    OpenAndCancelWizard(rig, &shown);
    EXPECT_EQ(shown, QString::fromUtf8("prox\xC3\xA9")) << "a Latin-1 value is shown as Latin-1";
    const std::string now = fixtures::ReadFileBytes(WizardIni(rig));
    // Searching from one line end to the next pins down the whole line. The file is not compared
    // as a whole, because the wizard may store other fields beside these two.
    EXPECT_NE(now.find("\r\nEdit8_Text=prox\xE9\r\n"), std::string::npos) << now;
    EXPECT_NE(now.find("\r\nComboBox1_Text=B\xFCro\r\n"), std::string::npos) << now;
}

// A settings file that is a named pipe is no settings file: reading it never waits for a writer,
// and it stays a pipe.
TEST(SettingsFiles, ANamedPipeIsNeitherWaitedForNorReplaced) {
    WindowRig rig;
    // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does
    // here, so a plain open in Reopen would hang the test.
    ASSERT_EQ(mkfifo(WindowIni(rig).c_str(), 0600), 0);
    Reopen(rig);
    editortest::Activate(*rig.window);
    // The move gives the window something to store, so closing has to deal with the pipe as a
    // target too.
    rig.window->move(220, 170);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(rig.window->close());
    const std::string said = testing::internal::GetCapturedStderr();
    // Replacing the pipe with a new file of the same name would fail here.
    EXPECT_TRUE(fs::is_fifo(WindowIni(rig)));
    EXPECT_NE(said.find("vorlane: settings not stored in " + WindowIni(rig).string() + ": Operation not supported\n"),
              std::string::npos)
        << said;
}

}  // namespace
