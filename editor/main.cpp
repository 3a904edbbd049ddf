// vorlane: the script editor. Lists the scripts of the program folder's "Scripts", edits them,
// and starts the runner on them.
#include "editor/ui/deployment_commands.h"
#include "editor/ui/editor_aids_setup.h"
#include "editor/ui/main_window.h"
#include "editor/ui/splash_window.h"
#include "platform/dialup.h"
#include "platform/program_folder.h"
#include "platform/standard_descriptors.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    platform::OpenClosedStandardDescriptors();
    QApplication application(argc, argv);
    const QString programFolder = QString::fromStdString(platform::ProgramFolder());

    auto splash = std::make_unique<editor::SplashWindow>(programFolder);
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    QApplication::setApplicationName("Quenvalt's FTP Vorlane");
    editor::MainWindow window(editor::EditorFolders::InProgramFolder(programFolder.toStdString()));
    new editor::DeploymentCommands(window);  // owned by the window
    new editor::EditorAids(window, platform::SystemDialupProvider());  // owned by the window
    window.show();
    splash.reset();
    return QApplication::exec();
}
