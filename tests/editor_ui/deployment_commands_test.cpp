// The deployment commands behind the main window's menu items and buttons, with every dialog
// answered by the test and the desktop folders in a temporary place.
#include "editor/core/exe_builder.h"
#include "editor/core/send_to.h"
#include "editor/ui/deployment_commands.h"
#include "editor_window_rig.h"

#include <QAction>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using editortest::WindowRig;

struct DeploymentRig : WindowRig {
    fixtures::TempFolder desktop{"desktop"};
    editor::XdgHomes homes = editor::XdgHomes::Below(desktop.path().string());
    std::deque<std::optional<std::string>> descriptions, remotes, files;
    int notices = 0;
    bool tickDoNotShow = false;
    editor::DeploymentCommands* commands = nullptr;

    explicit DeploymentRig(bool redistributable) {
        const std::string built = HALCREST_PROGRAM_DIR;
        std::filesystem::copy_file(built + "/Quabril.bin", program.path() / "Quabril.bin");
        if (redistributable) std::filesystem::copy_file(built + "/Quabrilex.bin", program.path() / "Quabrilex.bin");
        commands = new editor::DeploymentCommands(*window, homes, dialogs());
    }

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
        d.exeFile = [this](QWidget*, const QString&, const QString&) { return Next(files); };
        d.scriptFile = [this](QWidget*, const QString&, const QString&) { return Next(files); };
        d.execNotice = [this](QWidget*) {
            ++notices;
            return tickDoNotShow;
        };
        return d;
    }

    void open(const std::string& name, const std::string& text) {
        writeScript(name, text);
        window->reloadScriptList();
        window->show();
        const auto& names = window->core().scriptList().names();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) window->core().selectScript(static_cast<int>(i));
    }
    std::string zenthor() const { return homes.dataHome + "/nautilus/scripts/Zenthor"; }
};

TEST(DeploymentCommandsTest, LauncherBuildPatchesTheScriptPathAndShowsTheNoticeUntilTicked) {
    DeploymentRig rig(false);
    rig.open("daily.ftp", "HOST=x\r\n");
    const std::string target = (rig.program.path() / "daily.exe").string();
    rig.files = {target};
    rig.window->button("RxSpeedButton9")->click();
    EXPECT_TRUE(rig.errors.empty()) << rig.errors.front().toStdString();
    EXPECT_NE(fixtures::ReadFileBytes(target).find("\"" + rig.script("daily.ftp").string() + "\""), std::string::npos);
    EXPECT_EQ(rig.notices, 1);

    rig.tickDoNotShow = true;
    rig.files = {target};
    rig.answers = {true};  // the copy's overwrite question
    rig.window->action("actionCreateExe")->trigger();
    EXPECT_EQ(rig.notices, 2);
    rig.files = {target};
    rig.answers = {true};
    rig.window->action("actionCreateExe")->trigger();
    EXPECT_EQ(rig.notices, 2);
    EXPECT_FALSE(editor::ExeNoticeWanted(rig.program.path().string()));
}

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

TEST(DeploymentCommandsTest, SendToAddThenAlreadyActiveThenRemove) {
    DeploymentRig rig(false);
    rig.open("send.ftp", "ALLPARAMS send \"%%ALLPAR%%\"\r\n");
    rig.descriptions = {std::string("Send files")};
    rig.window->button("RxSpeedButton11")->click();
    EXPECT_TRUE(rig.errors.empty());
    EXPECT_TRUE(std::filesystem::exists(rig.zenthor() + "/Send files"));
    EXPECT_TRUE(std::filesystem::exists(rig.zenthor() + "/Send files.desktop"));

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

TEST(DeploymentCommandsTest, SendToAddAsksFirstForAScriptWithoutParameters) {
    DeploymentRig rig(false);
    rig.open("plain.ftp", "; %%Param1%% only in a comment\r\nHOST=x\r\n");
    rig.answers = {false};
    rig.window->action("actionAddSendTo")->trigger();
    ASSERT_EQ(rig.questions.size(), 1u);
    EXPECT_TRUE(rig.questions[0].startsWith("The SendTo menu is used to send selected files"));
    EXPECT_EQ(rig.questionButtons[0], "Yes Cancel");
    EXPECT_FALSE(std::filesystem::exists(rig.zenthor()));
}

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

}  // namespace
