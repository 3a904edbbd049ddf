/*
 * Runs the deployment commands from click to result. Each slot wraps its body in guarded, asks its
 * questions through dialogs_ or the window's services, then hands the work to the core functions,
 * so a standard exception thrown there ends up as an error message. Longer work runs between
 * showPleaseWait and closePleaseWait; the step callback adds a dash and processes events
 * meanwhile, which keeps the wait window painted. An empty optional from a dialog means cancelled
 * and ends the command quietly.
 */
#include "editor/ui/deployment_commands.h"

#include "editor/core/exe_builder.h"
#include "editor/core/file_association.h"
#include "editor/core/send_to.h"
#include "editor/ui/main_window.h"
#include "editor/ui/rich_edit_lines.h"
#include "editor/ui/save_file_dialog.h"
#include "editor/ui/small_dialogs.h"
#include "platform/event_pump.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include <filesystem>

namespace editor {

namespace {

// Gives nothing both on cancel and when the dialog is accepted without a file, so a caller that
// gets a value has a path to write to.
std::optional<std::string> SaveFile(QWidget* parent, const QString& title, const QString& folder, const QString& name,
                                    const QString& filter, const QString& suffix) {
    SaveFileDialog dialog(parent, title, folder, filter);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.chosenFile().isEmpty()) return std::nullopt;
    return dialog.chosenFile().toStdString();
}

// The member pointer picks the line edit to read, so one function serves both dialogs. An accepted
// but blank field returns an empty string, which differs from the nothing returned on cancel;
// judging the text is left to the caller.
template <typename Dialog>
std::optional<std::string> AskText(QWidget* parent, QLineEdit* (Dialog::*edit)() const) {
    Dialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ((dialog.*edit)())->text().toStdString();
}

}  // namespace

DeploymentDialogs DeploymentDialogs::Desktop() {
    DeploymentDialogs dialogs;
    dialogs.sendToDescription = [](QWidget* parent) {
        return AskText<CreateASendToDialog>(parent, &CreateASendToDialog::description);
    };
    dialogs.remoteDirectory = [](QWidget* parent) {
        return AskText<SendToFromProfileDialog>(parent, &SendToFromProfileDialog::remoteDirectory);
    };
    dialogs.exeFile = [](QWidget* parent, const QString& folder, const QString& name) {
        return SaveFile(parent, "Create EXE file for script...", folder, name, "EXE files (*.exe)", "exe");
    };
    dialogs.scriptFile = [](QWidget* parent, const QString& folder, const QString& name) {
        return SaveFile(parent, "Save As...", folder, name, "FTP scripts (*.ftp)", "ftp");
    };
    dialogs.execNotice = [](QWidget* parent) {
        ExecNoticeDialog notice(parent);
        notice.exec();
        return notice.doNotShowAgain()->isChecked();
    };
    return dialogs;
}

// The window is the Qt parent, so it owns this object. fileCopy_ reports through three callbacks
// that capture this: plain information, an error with a beep and an immediate repaint, and a
// question whose answer goes back to the copy.
DeploymentCommands::DeploymentCommands(MainWindow& window, XdgHomes homes, DeploymentDialogs dialogs)
    : QObject(&window),
      window_(window),
      homes_(std::move(homes)),
      dialogs_(std::move(dialogs)),
      fileCopy_({[this](const std::string& text) { window_.services().information(&window_, MessageText(text)); },
                 [this](const std::string& text) {
                     QApplication::beep();
                     window_.services().error(&window_, MessageText(text));
                     window_.repaint();
                 },
                 [this](const std::string& text) { return window_.services().confirm(&window_, MessageText(text)); }}) {
    connectCommands();
}

// Defined here because the header only declares PleaseWaitWindow, and unique_ptr needs the
// complete type to delete it.
DeploymentCommands::~DeploymentCommands() = default;

void DeploymentCommands::connectCommands() {
    auto onAction = [this](const char* name, void (DeploymentCommands::*slot)()) {
        if (QAction* action = window_.action(name)) connect(action, &QAction::triggered, this, slot);
    };
    auto onButton = [this](const char* name, void (DeploymentCommands::*slot)()) {
        if (QToolButton* button = window_.button(name)) connect(button, &QToolButton::clicked, this, slot);
    };
    onAction("actionApplyRegistry", &DeploymentCommands::applyFileType);
    onAction("actionCreateExe", &DeploymentCommands::createExe);
    onButton("RxSpeedButton9", &DeploymentCommands::createExe);
    onAction("actionAddSendTo", &DeploymentCommands::addSendTo);
    onButton("RxSpeedButton11", &DeploymentCommands::addSendTo);
    onAction("actionRemoveSendTo", &DeploymentCommands::removeSendTo);
    for (const char* name : {"actionCreateSchemaSendTo", "actionCreateSendToFromProfile", "popupCreateSendTo"})
        onAction(name, &DeploymentCommands::createSendToTemplate);
    onButton("RxSpeedButton10", &DeploymentCommands::createSendToTemplate);
}

// The wait window is closed before the message, so a command that fails half way does not leave it
// standing beside the error box. Pending messages are processed after success and failure alike.
// Calls may nest: addSendTo inside createSendToTemplate reports its own errors, and the outer
// command then ends normally.
void DeploymentCommands::guarded(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& error) {
        closePleaseWait();
        window_.services().error(&window_, MessageText(error.what()));
    }
    processPending();
}

// Qt's events and the event pump's queue, where the copy's progress messages wait.
void DeploymentCommands::processPending() {
    QApplication::processEvents();
    platform::EventPump::instance().processPass();
}

std::vector<std::string> DeploymentCommands::paneLines() const { return RichEditLines(*window_.richEdit()).lines(); }

std::string DeploymentCommands::programFolder() const { return window_.folders().programFolder; }

void DeploymentCommands::showPleaseWait() {
    pleaseWait_ = std::make_unique<PleaseWaitWindow>(&window_);
    pleaseWait_->show();
    // Lets the new window appear and paint before the caller starts work that keeps the event loop
    // waiting.
    processPending();
}

// One more dash; after 36 the row starts again with one.
void DeploymentCommands::stepPleaseWait() {
    if (!pleaseWait_) return;
    QLabel* label = pleaseWait_->progressLabel();
    QString dashes = label->text() + "-";
    label->setText(dashes.size() >= 37 ? QString("-") : dashes);
    label->repaint();
    processPending();
}

// Does nothing when no window is open, so guarded can call it after a failure whether the command
// had opened one or already closed it.
void DeploymentCommands::closePleaseWait() {
    if (!pleaseWait_) return;
    pleaseWait_->hide();
    pleaseWait_.reset();
    processPending();
}

void DeploymentCommands::applyFileType() {
    guarded([&] {
        if (!window_.services().confirm(&window_, MessageText(FileAssociationQuestion()))) return;
        ApplyVorlaneFileType(programFolder(), homes_);
    });
}

void DeploymentCommands::createExe() {
    guarded([&] {
        const std::string script = window_.currentScript();
        auto target = dialogs_.exeFile(&window_, QString::fromStdString(programFolder()),
                                       QString::fromStdString(ProposedExeName(script)));
        if (!target) return;
        auto step = [this] { stepPleaseWait(); };
        showPleaseWait();
        // The failure is held back so that the wait window closes and a redistributable build's
        // notice can appear first. When a build throws, its assignment never happens: flags keep
        // their defaults and built stays false, which also rules out the launcher's notice.
        std::exception_ptr failure;
        DistributionFlags flags;
        bool built = false;
        try {
            if (window_.redistributableMode())
                flags = BuildRedistributable(fileCopy_, programFolder(), script, paneLines(), *target, step);
            else
                built = BuildLauncher(fileCopy_, programFolder(), script, *target, step);
        } catch (...) {
            failure = std::current_exception();
        }
        closePleaseWait();
        if (window_.redistributableMode()) {
            if (std::string notice = DistributionNotice(flags, programFolder()); !notice.empty())
                window_.services().information(&window_, MessageText(notice));
        } else if (built && ExeNoticeWanted(programFolder()) && dialogs_.execNotice(&window_)) {
            if (auto error = DontShowExeNoticeAgain(programFolder()))
                window_.services().error(
                    &window_, MessageText("Cannot write " + programFolder() + "/Wizard.ini: " + error.message()));
        }
        if (failure) std::rethrow_exception(failure);
    });
}

void DeploymentCommands::addSendTo() {
    guarded([&] {
        const std::string script = window_.currentScript();
        if (script.empty())
            throw std::runtime_error("Please save the script first: the Send-To menu item runs the saved file.");
        if (std::string name = FindSendToItem(script, homes_); !name.empty()) {
            window_.services().error(
                &window_, MessageText("This script is already active as a \"Send-To\" menu item!\r\r"
                                      "This script is currently executed by means of the menu item called:\r      " +
                                      name));
            return;
        }
        // A script that uses parameters skips the question, as && stops at the first false test;
        // for others, anything but consent ends the command.
        if (!ScriptUsesParameters(paneLines()) &&
            !window_.services().confirmOrCancel(
                &window_,
                MessageText("The SendTo menu is used to send selected files from the Windows Explorer\r"
                            "to the Script for it's purpose. This script however, does not contain\r"
                            "any reference to such parameters, like \"%%Param1%%\" or the command \"ALLPARAMS\"\r\r"
                            "Are you sure you want to add this script to the SendTo menu?")))
            return;
        auto description = dialogs_.sendToDescription(&window_);
        if (!description) return;
        // No result is looked at, so a description can only be turned down by an exception;
        // calling it here lets that happen before the wait window opens and before the item is
        // added.
        CheckSendToDescription(*description);
        showPleaseWait();
        // A copy that did not happen has said so; the add then wrote nothing.
        (void)AddSendToItem(*description, script, programFolder(), fileCopy_, homes_, [this] { stepPleaseWait(); });
        closePleaseWait();
    });
}

// Asks about each entry of the current script separately. A no skips just that entry, and with no
// entries nothing is asked.
void DeploymentCommands::removeSendTo() {
    guarded([&] {
        for (const SendToEntry& entry : SendToEntriesOf(window_.currentScript(), homes_)) {
            if (window_.services().confirm(&window_, MessageText("Remove " + entry.name + " from the \"SendTo\" Menu?")))
                (void)RemoveSendToEntry(entry, homes_);  // a launcher in use or gone keeps its link, silently
        }
    });
}

// Three answers are needed in turn: consent, the remote folder and the target path. Refusing any
// of them ends the command before the file is written.
void DeploymentCommands::createSendToTemplate() {
    guarded([&] {
        if (!window_.services().confirm(&window_, MessageText("This option will generate a special Script that may be used\r"
                                                              "to create a Menu Item in Windows Explorer's Send-To Context Menu.\r\r"
                                                              "Do you want to continue?")))
            return;
        auto remote = dialogs_.remoteDirectory(&window_);
        if (!remote) return;
        remoteFolder_ = *remote;
        auto path = dialogs_.scriptFile(&window_, QString::fromStdString(window_.folders().scriptsFolder), ".ftp");
        if (!path) return;
        WriteSendToTemplate(*path, remoteFolder_);

        // Opening it through the list asks first when the text on screen was changed.
        window_.core().reloadList();
        const auto& names = window_.core().scriptList().names();
        // The list is searched by file name alone: for /home/a/x.ftp it looks for x.ftp. A
        // template saved outside the listed folder may therefore match nothing, or another script
        // of the same name.
        const std::string name = std::filesystem::path(*path).filename().string();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) window_.core().selectScript(static_cast<int>(i));

        // Comparing the full path makes sure the open script is the new template. If the user kept
        // the old text or the name matched another file, the offer is dropped, because addSendTo
        // works on whatever script is current.
        if (window_.currentScript() == *path &&
            window_.services().confirm(
                &window_, MessageText("Do you want to add this script to Windows Explorer's Send-To Menu Now?\r\r"
                                      "You may want to edit the script first and then apply it later to the Send-To menu.\r"
                                      "If you want to apply the script later, please use the \"Power\" menu option: \r"
                                      "     \"&Add this script to Windows Explorer's \"Send-To\" context menu...\"\r")))
            addSendTo();
    });
}

}  // namespace editor
