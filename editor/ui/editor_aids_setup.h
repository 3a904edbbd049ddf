#pragma once
// Connects the writing aids to the main window: colouring of the pane, the context menu and
// server-type menu, the modified display from keys, find and replace, the syntax check, the
// Power menu's enabling and the scripting wizard.
#include "editor/core/wizard_script.h"

#include <QObject>

#include <memory>
#include <string>

namespace platform {
class DialupProvider;
}

namespace editor {

class EditingAids;
class FindReplaceCommands;
class MainWindow;
class ScriptColouring;

class EditorAids : public QObject {
    Q_OBJECT
public:
    // `dialup` serves the wizard's dial-up page (null for none); `wizardIni` keeps its settings.
    EditorAids(MainWindow& window, std::unique_ptr<platform::DialupProvider> dialup,
               std::string wizardIni = WizardIniPath());
    ~EditorAids() override;

    ScriptColouring& colouring() { return *colouring_; }
    EditingAids& editingAids() { return *aids_; }
    FindReplaceCommands& findReplace() { return *findReplace_; }

private:
    void Power1Click();
    void runWizard();

    MainWindow& window_;
    std::unique_ptr<platform::DialupProvider> dialup_;
    std::string wizardIni_;
    std::unique_ptr<ScriptColouring> colouring_;
    EditingAids* aids_;
    FindReplaceCommands* findReplace_;
};

}  // namespace editor
