/*
 * Builds the pane's helpers for one main window and connects them to its actions, buttons and
 * signals. One ScriptColouring is shared by the typing aids, find and replace, and the whole-text
 * recolouring here. The window reaches the wizard through the callback set last in the
 * constructor.
 */
#include "editor/ui/editor_aids_setup.h"

#include "editor/ui/editing_aids.h"
#include "editor/ui/find_replace_dialogs.h"
#include "editor/ui/main_window.h"
#include "editor/ui/rich_edit_lines.h"
#include "editor/ui/s_rich_edit.h"
#include "editor/ui/script_colouring.h"
#include "editor/ui/script_wizard_window.h"
#include "editor/ui/syntax_check_command.h"
#include "platform/dialup.h"
#include "platform/text.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace editor {

EditorAids::EditorAids(MainWindow& window, std::unique_ptr<platform::DialupProvider> dialup, std::string wizardIni)
    : QObject(&window),
      window_(window),
      dialup_(std::move(dialup)),
      wizardIni_(std::move(wizardIni)),
      colouring_(std::make_unique<ScriptColouring>(*window.richEdit())) {
    auto showModified = [&window] { window.showModifiedDisplay(); };
    aids_ = new EditingAids(&window, *window.richEdit(), *colouring_, showModified);
    aids_->setDialEntries(window.dialEntries());
    findReplace_ = new FindReplaceCommands(&window, *window.richEdit(), *colouring_, [&window] {
        if (!window.modified()) window.showModifiedDisplay();
    });
    findReplace_->error = [&window](QWidget* parent, const QString& text) { window.services().error(parent, text); };

    // While typing, only the caret line is recoloured, so a text replaced as a whole needs every
    // line done.
    connect(&window, &MainWindow::scriptTextReplaced, this, [this] { colouring_->ColourAllLines(); });
    connect(window.action("actionFind"), &QAction::triggered, findReplace_, &FindReplaceCommands::Find1Click);
    connect(window.action("actionFindNext"), &QAction::triggered, findReplace_, &FindReplaceCommands::FindNext1Click);
    connect(window.action("actionSearchReplace"), &QAction::triggered, findReplace_,
            &FindReplaceCommands::SearchReplace1Click);
    auto check = [&window] {
        RxSpeedButton6Click(*window.richEdit(), window.dialEntries(),
                            [&window](const QString& text) { window.services().information(&window, text); });
    };
    connect(window.action("actionSyntaxCheck"), &QAction::triggered, this, check);
    connect(window.button("RxSpeedButton6"), &QToolButton::clicked, this, check);
    // Hooked to the moment before the menu opens, so its items follow the current script without
    // tracking every change of it.
    if (auto* power = window.findChild<QMenu*>("menuPower"))
        connect(power, &QMenu::aboutToShow, this, &EditorAids::Power1Click);
    window.setScriptingWizard([this] { runWizard(); });
}

EditorAids::~EditorAids() = default;

void EditorAids::Power1Click() {
    // A path made of blanks counts as no script.
    const bool hasScript = !platform::Trim(window_.currentScript()).empty();
    for (const char* name : {"actionRemoveSendTo", "actionCreateExe", "actionAddSendTo"})
        if (QAction* action = window_.action(name)) action->setEnabled(hasScript);
}

// Cancelling leaves the pane as it was; accepting replaces all of its text. The wizard only
// borrows dialup_, which may be null and stays owned here for the next run.
void EditorAids::runWizard() {
    ScriptWizardWindow wizard(dialup_.get(), wizardIni_, &window_);
    if (wizard.exec() != QDialog::Accepted) return;
    RichEditLines(*window_.richEdit()).setLines(wizard.script());
    colouring_->ColourAllLines();
}

}  // namespace editor
