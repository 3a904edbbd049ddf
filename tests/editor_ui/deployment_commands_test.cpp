// The deployment commands behind the main window's menu items and buttons, with every dialog
// answered by the test and the desktop folders in a temporary place.
#include "editor/core/exe_builder.h"
#include "editor/core/send_to.h"
#include "editor/ui/deployment_commands.h"
#include "editor/stub_targets.h"
#include "editor_window_rig.h"
#include "file_dialog_driver.h"
#include "fixtures/unprivileged.h"

#include <QAction>
#include <QToolButton>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

namespace {

using editortest::WindowRig;

// The window rig with the deployment commands attached. The answers to each kind of dialog wait in
// a queue of their own and are used up front to back, so a test fills them before it triggers a
// command. The counter and the tick stand in for the notice shown after a launcher build.
struct DeploymentRig : WindowRig {
    fixtures::TempFolder desktop{"desktop"};
    // Puts the desktop folders below the temporary one, so no test touches the user's own menu. It
    // is initialised from desktop and must stay declared after it.
    editor::XdgHomes homes = editor::XdgHomes::Below(desktop.path().string());
    std::deque<std::optional<std::string>> descriptions, remotes, files;
    int notices = 0;
    bool tickDoNotShow = false;
    bool realExeDialog = false;  // the save dialog itself instead of `files`
    editor::DeploymentCommands* commands = nullptr;

    // Copies the engine stubs next to the program, as an installation has them. Whether
    // Quabrilex.bin lies there decides between a redistributable and a launcher build, so it has
    // to be in place before open shows the window.
    explicit DeploymentRig(bool redistributable) {
        const std::string built = HALCREST_PROGRAM_DIR;
        std::filesystem::copy_file(built + "/Quabril.bin", program.path() / "Quabril.bin");
        if (redistributable) std::filesystem::copy_file(built + "/Quabrilex.bin", program.path() / "Quabrilex.bin");
        // The dialogs capture this rig's address, so the rig must not be copied or moved while the
        // commands can still use them.
        commands = new editor::DeploymentCommands(*window, homes, dialogs());
    }

    // Takes the next answer. An empty queue gives nullopt, just as a queued nullopt does, so a
    // dialog the test did not expect gets no value and does not wait for input.
    static std::optional<std::string> Next(std::deque<std::optional<std::string>>& queue) {
        if (queue.empty()) return std::nullopt;
        auto next = queue.front();
        queue.pop_front();
        return next;
    }

    editor::DeploymentDialogs dialogs() {
        editor::DeploymentDialogs d;
        d.sendToDescription = [this](QWidget*) { return Next(descriptions); };
        d.remoteDirectory = [this](QWidget*) { return Next(remotes); };
        // The flag is read when the dialog is asked for, not when the functions are set up, so a
        // test can set it after building the rig.
        d.exeFile = [this](QWidget* parent, const QString& folder, const QString& name) {
            if (realExeDialog) return editor::DeploymentDialogs::Desktop().exeFile(parent, folder, name);
            return Next(files);
        };
        d.scriptFile = [this](QWidget*, const QString&, const QString&) { return Next(files); };
        d.execNotice = [this](QWidget*) {
            ++notices;
            return tickDoNotShow;
        };
        return d;
    }

    // Writes a script and opens it as a choice in the list would. The list is reloaded first,
    // because the selection goes by index and a new name has none before that. A name that is not
    // listed selects nothing.
    void open(const std::string& name, const std::string& text) {
        writeScript(name, text);
        window->reloadScriptList();
        window->show();
        const auto& names = window->core().scriptList().names();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) window->core().selectScript(static_cast<int>(i));
    }
    std::string zenthor() const { return homes.dataHome + "/nautilus/scripts/Zenthor"; }
    std::string inProgram(const std::string& name) const { return (program.path() / name).string(); }
    std::vector<std::string> menu() const {
        std::vector<std::string> names;
        // With an error code the iterator does not throw for a missing folder but starts at its
        // end, so a menu that was never created counts as empty.
        std::error_code none;
        for (const auto& item : std::filesystem::directory_iterator(zenthor(), none))
            names.push_back(item.path().filename().string());
        return names;
    }
};

// Masks off the file type and keeps the permission bits: 0100644 gives 0644. If stat fails, the
// failure is recorded and the zeroed structure gives 0.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// '@' in a text stands for the program folder.
std::vector<QString> InProgram(std::vector<QString> texts, const DeploymentRig& rig) {
    for (auto& text : texts) text.replace("@", QString::fromStdString(rig.program.path().string()));
    return texts;
}

// Builds three times onto the same file. The notice appears for the first two; the tick given at
// the second suppresses it at the third, so the count stays at 2.
TEST(DeploymentCommandsTest, LauncherBuildPatchesTheScriptPathAndShowsTheNoticeUntilTicked) {
    DeploymentRig rig(false);
    rig.open("daily.ftp", "HOST=x\r\n");
    const std::string target = (rig.program.path() / "daily.exe").string();
    rig.files = {target};
    rig.window->button("RxSpeedButton9")->click();
    EXPECT_TRUE(rig.errors.empty()) << rig.errors.front().toStdString();
    // The built file must contain the script's full path in double quotes, which is how the
    // launcher finds its script.
    EXPECT_NE(fixtures::ReadFileBytes(target).find("\"" + rig.script("daily.ftp").string() + "\""), std::string::npos);
    EXPECT_EQ(rig.notices, 1);

    rig.tickDoNotShow = true;
    rig.files = {target};
    rig.answers = {true};  // the copy's overwrite question
    rig.window->action("actionCreateExe")->trigger();
    EXPECT_EQ(rig.notices, 2);
    rig.files = {target};
    // Answers are used up, so the overwrite question of each further build needs one of its own.
    rig.answers = {true};
    rig.window->action("actionCreateExe")->trigger();
    EXPECT_EQ(rig.notices, 2);
    // The choice is looked up by program folder, apart from the window, which shows that it was
    // stored and not just remembered.
    EXPECT_FALSE(editor::ExeNoticeWanted(rig.program.path().string()));
}

// "Wizard.ini" made read-only keeps the notice's setting as it is, and the box says why.
TEST(DeploymentCommandsTest, AReadOnlyWizardIniIsNotRewrittenForTheNotice) {
    // File modes do not hold root back, so the refused write can be observed only as an ordinary
    // user.
    UNPRIVILEGED_TEST();
    DeploymentRig rig(false);
    rig.open("daily.ftp", "HOST=x\r\n");
    const std::string ini = rig.inProgram("Wizard.ini");
    fixtures::WriteFileBytes(ini, "[ExeNotice]\nShow=1\n");
    ASSERT_EQ(chmod(ini.c_str(), 0444), 0);
    rig.tickDoNotShow = true;
    rig.files = {rig.inProgram("daily.exe")};
    rig.window->button("RxSpeedButton9")->click();
    EXPECT_EQ(rig.notices, 1);
    EXPECT_EQ(rig.errors, InProgram({"Cannot write @/Wizard.ini: Permission denied"}, rig));
    EXPECT_EQ(fixtures::ReadFileBytes(ini), "[ExeNotice]\nShow=1\n");
    // The mode is checked as well as the content, because replacing the file by a new one would
    // get round the read-only mode.
    EXPECT_EQ(ModeOf(ini), 0444u);
    EXPECT_TRUE(std::filesystem::exists(rig.inProgram("daily.exe"))) << "the build itself stands";
}

// With the second stub present, the script is built in redistributable mode, and its distribution
// notice takes the place of the launcher's notice.
TEST(DeploymentCommandsTest, RedistributableBuildShowsTheDistributionNotice) {
    DeploymentRig rig(true);
    rig.open("zipper.ftp", "ZIP \"a.zip\" \"*.txt\"\r\n");
    ASSERT_TRUE(rig.window->redistributableMode());
    rig.files = {(rig.program.path() / "zipper.exe").string()};
    rig.window->action("actionCreateExe")->trigger();
    EXPECT_TRUE(rig.errors.empty());
    ASSERT_EQ(rig.informations.size(), 1u);
    EXPECT_TRUE(rig.informations[0].startsWith("Please note:\n\n!! Please note that your script uses ZIP/UNZIP methods!"));
    EXPECT_EQ(rig.notices, 0);
}

// Adding creates two files, the launcher "Send files" and the entry "Send files.desktop". Both
// must go again on removal, as either one left behind would still sit in the menu folder.
TEST(DeploymentCommandsTest, SendToAddThenAlreadyActiveThenRemove) {
    DeploymentRig rig(false);
    rig.open("send.ftp", "ALLPARAMS send \"%%ALLPAR%%\"\r\n");
    rig.descriptions = {std::string("Send files")};
    rig.window->button("RxSpeedButton11")->click();
    EXPECT_TRUE(rig.errors.empty());
    EXPECT_TRUE(std::filesystem::exists(rig.zenthor() + "/Send files"));
    EXPECT_TRUE(std::filesystem::exists(rig.zenthor() + "/Send files.desktop"));

    // No description is queued for this second try: the script is recognised by its existing entry
    // and the error names that entry.
    rig.window->action("actionAddSendTo")->trigger();
    ASSERT_EQ(rig.errors.size(), 1u);
    EXPECT_EQ(rig.errors[0],
              "This script is already active as a \"Send-To\" menu item!\n\nThis script is currently executed by "
              "means of the menu item called:\n      Send files.desktop");

    rig.answers = {true};
    rig.window->action("actionRemoveSendTo")->trigger();
    EXPECT_EQ(rig.questions.back(), "Remove Send files from the \"SendTo\" Menu?");
    EXPECT_FALSE(std::filesystem::exists(rig.zenthor() + "/Send files"));
    EXPECT_FALSE(std::filesystem::exists(rig.zenthor() + "/Send files.desktop"));
}

// A parameter inside a comment does not count, so the script is treated as taking none and the
// command asks before going on.
TEST(DeploymentCommandsTest, SendToAddAsksFirstForAScriptWithoutParameters) {
    DeploymentRig rig(false);
    rig.open("plain.ftp", "; %%Param1%% only in a comment\r\nHOST=x\r\n");
    rig.answers = {false};
    rig.window->action("actionAddSendTo")->trigger();
    ASSERT_EQ(rig.questions.size(), 1u);
    EXPECT_TRUE(rig.questions[0].startsWith("The SendTo menu is used to send selected files"));
    EXPECT_EQ(rig.questionButtons[0], "Yes Cancel");
    // Not even the menu folder may be made after the refusal.
    EXPECT_FALSE(std::filesystem::exists(rig.zenthor()));
}

// Queues every answer at once: agreement to both questions, the remote folder, the file to write
// and the name of the menu entry. The template then has to be the open script and has to be found
// in the menu.
TEST(DeploymentCommandsTest, TemplateIsWrittenOpenedAndAddedOnRequest) {
    DeploymentRig rig(false);
    rig.window->show();
    rig.answers = {true, true};
    rig.remotes = {std::string("/pub/in")};
    rig.files = {rig.script("upload.ftp").string()};
    rig.descriptions = {std::string("Upload")};
    rig.window->action("popupCreateSendTo")->trigger();
    EXPECT_TRUE(rig.errors.empty()) << rig.errors.front().toStdString();
    EXPECT_EQ(rig.window->currentScript(), rig.script("upload.ftp").string());
    EXPECT_EQ(rig.commands->remoteFolder(), "/pub/in");
    EXPECT_EQ(editor::FindSendToItem(rig.script("upload.ftp").string(), rig.homes), "Upload.desktop");
}

// The launcher build onto notes.txt (mode 0644): only a copy that happened is patched, made
// executable and followed by the notice.
TEST(DeploymentCommandsTest, LauncherBuildTouchesOnlyATargetItCopied) {
    // The first two flags set up the folder, the answers go to the overwrite question, and built
    // says which outcome to check: a patched launcher, an untouched old file or no file.
    struct Row {
        const char* rule;
        bool targetThere;
        bool stubThere;
        std::deque<bool> answers;
        std::vector<QString> questions, errors, informations;
        bool built;
    };
    const QString overwrite = "The file @/notes.txt\n already exists. Overwrite ?";
    const std::vector<Row> rows = {
        {"a new file is built and noticed", false, true, {}, {}, {}, {}, true},
        {"Yes to the copy's question replaces the file", true, true, {true}, {overwrite}, {}, {}, true},
        {"No to the copy's question keeps the file and its mode", true, true, {false}, {overwrite}, {},
         {"Execution failed"}, false},
        {"a missing stub builds nothing over an old file", true, false, {}, {}, {"@/Quabril.bin missing or damaged"},
         {"Execution failed"}, false},
        {"a missing stub makes no new file", false, false, {}, {}, {"@/Quabril.bin missing or damaged"},
         {"Execution failed"}, false},
    };
    // Each row gets a rig of its own, so no file, answer or message carries over to the next.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        DeploymentRig rig(false);
        rig.open("alpha.ftp", "HOST=x\r\n");
        const std::string target = rig.inProgram("notes.txt");
        if (row.targetThere) {
            fixtures::WriteFileBytes(target, "my notes\n");
            ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
        }
        // The stub is removed after the script was opened, so it goes missing between the start
        // and the build.
        if (!row.stubThere) std::filesystem::remove(rig.inProgram("Quabril.bin"));
        rig.files = {target};
        rig.answers = row.answers;
        rig.window->button("RxSpeedButton9")->click();
        EXPECT_EQ(rig.questions, InProgram(row.questions, rig));
        EXPECT_EQ(rig.errors, InProgram(row.errors, rig));
        EXPECT_EQ(rig.informations, InProgram(row.informations, rig));
        // The notice belongs to a finished build and must not follow a refused or failed copy.
        EXPECT_EQ(rig.notices, row.built ? 1 : 0);
        if (row.built) {
            EXPECT_NE(fixtures::ReadFileBytes(target).find("\"" + rig.script("alpha.ftp").string() + "\""),
                      std::string::npos);
            // Compares just the three execute bits: owner, group and others must each have theirs.
            EXPECT_EQ(ModeOf(target) & 0111, 0111u);
        } else if (row.targetThere) {
            EXPECT_EQ(fixtures::ReadFileBytes(target), "my notes\n");
            EXPECT_EQ(ModeOf(target), 0644u);
        } else {
            EXPECT_FALSE(std::filesystem::exists(target));
        }
    }
}

// A build onto a stub would destroy the file that later builds are copied from. The refusal must
// leave the stubs byte for byte as they were.
TEST(DeploymentCommandsTest, BuildsOntoTheEngineStubsAreRefused) {
    for (const auto& row : editortest::kStubTargets) {
        SCOPED_TRACE(row.rule);
        DeploymentRig rig(row.redistributable);
        rig.open("alpha.ftp", "ZIP \"a.zip\" \"*\"\r\n");
        ASSERT_EQ(rig.window->redistributableMode(), row.redistributable);
        // Both stubs lie in the folder; the kind of build was settled as the window opened.
        if (!row.redistributable && !row.redistributableStubMissing)
            std::filesystem::copy_file(rig.inProgram("Quabril.bin"), rig.program.path() / "Quabrilex.bin");
        editortest::PlantStubSpellings(rig.program.path());
        // Remembers the content of each stub that exists before the build, for the comparison at
        // the end.
        std::map<std::string, std::string> stubs;
        for (const char* stub : {"Quabril.bin", "Quabrilex.bin"})
            if (std::filesystem::exists(rig.inProgram(stub))) stubs[stub] = fixtures::ReadFileBytes(rig.inProgram(stub));
        const std::string target = rig.inProgram(row.target);
        rig.files = {target};
        // Two agreements are ready, so a build that did ask would go ahead and be noticed. As no
        // question may be recorded, the refusal has to come before the overwrite question.
        rig.answers = {true, true};
        rig.window->action("actionCreateExe")->trigger();
        EXPECT_EQ(rig.errors, (std::vector<QString>{QString::fromStdString(
                                  "Cannot build the executable over the engine stub " + target +
                                  ": please choose another name.")}));
        EXPECT_TRUE(rig.questions.empty());
        EXPECT_TRUE(rig.informations.empty());
        EXPECT_EQ(rig.notices, 0);
        // Compares inside EXPECT_TRUE, so a failure prints the stub's name and not the whole
        // binary content.
        for (const auto& [stub, bytes] : stubs) EXPECT_TRUE(fixtures::ReadFileBytes(rig.inProgram(stub)) == bytes) << stub;
        // Where the second stub was missing, the refused build must not create a file under its
        // name either.
        if (row.redistributableStubMissing) EXPECT_FALSE(std::filesystem::exists(rig.inProgram("Quabrilex.bin")));
    }
}

// Runs the real save dialog, because a file dialog may read double quotes in the name field as
// marks around file names.
TEST(DeploymentCommandsTest, ExeNameWithQuotesIsWrittenAsProposed) {
    DeploymentRig rig(false);
    rig.realExeDialog = true;
    rig.open("my \"best\" job.ftp", "HOST=x\r\n");
    // In place before the click, as the click returns only after the dialog has been answered.
    editortest::FileDialogDriver driver;
    rig.window->button("RxSpeedButton9")->click();
    EXPECT_EQ(driver.proposed, "my \"best\" job.exe");
    EXPECT_TRUE(rig.errors.empty());
    EXPECT_EQ(rig.notices, 1);
    const std::string built = rig.inProgram("my \"best\" job.exe");
    EXPECT_NE(fixtures::ReadFileBytes(built).find("\"" + rig.script("my \"best\" job.ftp").string() + "\""),
              std::string::npos);
    // This is the name that would result if only the text between the quotes were taken.
    EXPECT_FALSE(std::filesystem::exists(rig.inProgram("best.exe")));
}

// Two scripts choose the same menu name. Answering No to the overwrite question must leave both
// files of the first script's entry unchanged.
TEST(DeploymentCommandsTest, SendToAddAnsweredNoKeepsTheOtherScriptsEntry) {
    DeploymentRig rig(false);
    rig.open("b.ftp", "ALLPARAMS send \"%%ALLPAR%%\"\r\n");
    rig.descriptions = {std::string("two q")};
    rig.window->action("actionAddSendTo")->trigger();
    const std::string launcher = fixtures::ReadFileBytes(rig.zenthor() + "/two q");
    const std::string link = fixtures::ReadFileBytes(rig.zenthor() + "/two q.desktop");

    rig.open("a.ftp", "ALLPARAMS send \"%%ALLPAR%%\"\r\n");
    rig.descriptions = {std::string("two q")};
    rig.answers = {false};
    rig.window->action("actionAddSendTo")->trigger();
    EXPECT_EQ(rig.questions, (std::vector<QString>{QString::fromStdString("The file " + rig.zenthor() +
                                                                          "/two q\n already exists. Overwrite ?")}));
    EXPECT_EQ(rig.informations, (std::vector<QString>{"Execution failed"}));
    EXPECT_TRUE(rig.errors.empty());
    EXPECT_EQ(fixtures::ReadFileBytes(rig.zenthor() + "/two q"), launcher);
    EXPECT_EQ(fixtures::ReadFileBytes(rig.zenthor() + "/two q.desktop"), link);

    rig.window->action("actionRemoveSendTo")->trigger();  // a.ftp has no entry
    // The count is still 1, the overwrite question from before: removal found no entry for a.ftp
    // and did not ask about the one of b.ftp.
    EXPECT_EQ(rig.questions.size(), 1u);
    EXPECT_EQ(editor::FindSendToItem(rig.script("b.ftp").string(), rig.homes), "two q.desktop");
}

// A failed addition must be undone completely, since a launcher without its entry, or the reverse,
// would remain in the menu folder.
TEST(DeploymentCommandsTest, SendToAddThatFailsLeavesNothingInTheMenu) {
    DeploymentRig rig(false);
    rig.open("a.ftp", "ALLPARAMS send \"%%ALLPAR%%\"\r\n");
    rig.descriptions = {std::string(227, 'd')};
    rig.window->action("actionAddSendTo")->trigger();
    EXPECT_EQ(rig.errors, (std::vector<QString>{"Erreur en écriture."}));
    EXPECT_TRUE(rig.informations.empty());
    EXPECT_TRUE(rig.menu().empty());
    rig.window->action("actionRemoveSendTo")->trigger();
    // Removal asks before it deletes, so no question shows that it found no entry for the script.
    EXPECT_TRUE(rig.questions.empty());
}

}  // namespace
