// The editor's windows that open centred on the screen, wherever the main window stands.
#include "editor/core/wizard_script.h"
#include "editor/ui/about_window.h"
#include "editor/ui/script_wizard_window.h"
#include "editor/ui/small_dialogs.h"
#include "editor/ui/splash_window.h"
#include "editor_window_rig.h"

#include <QScreen>
#include <gtest/gtest.h>

namespace {

TEST(CentredWindows, OpenInTheMiddleOfTheScreen) {
    editortest::WindowRig rig;
    // Puts a small main window near the corner. A dialog centred on its parent instead of the
    // screen would then land visibly elsewhere.
    rig.window->setGeometry(20, 30, 300, 200);
    editortest::Activate(*rig.window);
    const QPoint middle = rig.window->screen()->availableGeometry().center();
    // Fatal, because on a screen where the main window happened to stand near the middle the
    // checks below could not tell the two kinds of centring apart.
    ASSERT_GT((rig.window->geometry().center() - middle).manhattanLength(), 100) << "the main window is off centre";

    const std::string ini = (rig.program.path() / "vorlane.INI").string();
    // Holds functions instead of windows, so that each one is built, shown and destroyed in its
    // own turn.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> windows = {
        {"ScriptWizard", [&] { return std::make_unique<editor::ScriptWizardWindow>(nullptr, ini, rig.window.get()); }},
        {"FTPabout",
         [&] { return std::make_unique<editor::AboutWindow>(rig.window->folders(), rig.window->services(), rig.window.get()); }},
        {"PleaseWait", [&] { return std::make_unique<editor::PleaseWaitWindow>(rig.window.get()); }},
        {"CreateSendToFromProfile", [&] { return std::make_unique<editor::SendToFromProfileDialog>(rig.window.get()); }},
        {"ExecNotice", [&] { return std::make_unique<editor::ExecNoticeDialog>(rig.window.get()); }},
        {"SplashForm", [&] { return std::make_unique<editor::SplashWindow>(QString::fromStdString(rig.program.path().string())); }},
    };
    for (const auto& [name, make] : windows) {
        const std::unique_ptr<QWidget> window = make();
        window->show();
        // Lets the events caused by showing be handled before the position is read.
        QCoreApplication::processEvents();
        // The frame, unknown until the window is shown, shifts it by its own width.
        EXPECT_LE((window->geometry().center() - middle).manhattanLength(), 8) << name;
        window->hide();
    }
}

// A stored place takes precedence over centring.
TEST(CentredWindows, TheWizardReopensWhereItWasLeft) {
    editortest::WindowRig rig;
    editortest::Activate(*rig.window);
    const std::string ini = (rig.program.path() / "vorlane.INI").string();
    editor::WizardStoredSettings stored;
    stored.left = 40;
    stored.top = 50;
    stored.width = 700;
    stored.height = 520;
    // Written before the wizard is built, since the wizard takes its place from this file.
    ASSERT_FALSE(editor::SaveWizardSettings(ini, stored)) << "written";
    editor::ScriptWizardWindow wizard(nullptr, ini, rig.window.get());
    wizard.show();
    QCoreApplication::processEvents();
    // Compared exactly, without the few pixels of tolerance that the centred windows get, so
    // position and size must both come back unchanged.
    EXPECT_EQ(wizard.geometry(), QRect(40, 50, 700, 520));
}

}  // namespace
