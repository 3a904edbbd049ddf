#pragma once
// The editor's deployment commands: the script file type, the EXE builder and the Send-To
// entries with their template script. The rules live in editor/core; this class asks the
// questions, shows the small dialogs and the wait window, and connects the main window's menu
// items and buttons.
#include "editor/core/file_copy.h"
#include "editor/core/xdg_folders.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace editor {

class MainWindow;
class PleaseWaitWindow;

// The dialogs of these commands; tests answer them directly.
struct DeploymentDialogs {
    std::function<std::optional<std::string>(QWidget* parent)> sendToDescription;  // CreateASendTo
    std::function<std::optional<std::string>(QWidget* parent)> remoteDirectory;    // CreateSendToFromProfile
    // EXEsave: "Create EXE file for script..."; nothing when cancelled.
    std::function<std::optional<std::string>(QWidget* parent, const QString& folder, const QString& name)> exeFile;
    // The template's save dialog; nothing when cancelled.
    std::function<std::optional<std::string>(QWidget* parent, const QString& folder, const QString& name)> scriptFile;
    // The executable notice; true when "Do not show this dialog again..." was ticked.
    std::function<bool(QWidget* parent)> execNotice;

    static DeploymentDialogs Desktop();
};

class DeploymentCommands : public QObject {
    Q_OBJECT
public:
    DeploymentCommands(MainWindow& window, XdgHomes homes = XdgHomes::FromEnvironment(),
                       DeploymentDialogs dialogs = DeploymentDialogs::Desktop());
    ~DeploymentCommands() override;

    TFileCopy& fileCopy() { return fileCopy_; }
    // The remote folder the last template was written for.
    const std::string& remoteFolder() const { return remoteFolder_; }

public slots:
    void applyFileType();
    void createExe();
    void addSendTo();
    void removeSendTo();
    void createSendToTemplate();

private:
    void connectCommands();
    void guarded(const std::function<void()>& command);
    void processPending();
    std::vector<std::string> paneLines() const;
    std::string programFolder() const;
    void showPleaseWait();
    void stepPleaseWait();
    void closePleaseWait();

    MainWindow& window_;
    XdgHomes homes_;
    DeploymentDialogs dialogs_;
    TFileCopy fileCopy_;
    std::unique_ptr<PleaseWaitWindow> pleaseWait_;
    std::string remoteFolder_;
};

}  // namespace editor
