#pragma once
// Vorlane's main window: the script list on the left, the editor pane on the right, the menus,
// the toolbar and the status bar. Its rules live in ScriptEditor; this class shows them and
// forwards the commands. Every menu item and toolbar button has an object name, so the
// windows of other commands find and connect theirs:
//   menus:   menuFile, menuNew, menuEdit, menuSearch, menuView, menuTools, menuPower, menuHelp
//   actions: actionEmptyDocument, actionScriptingWizard, actionDefault, actionSave,
//            actionSaveAs, actionExit, actionCopy, actionPaste, actionCut, actionSelectAll,
//            actionFind, actionFindNext, actionSearchReplace, actionViewLog, actionExecute,
//            actionSyntaxCheck, actionApplyRegistry, actionCreateSchemaSendTo,
//            actionCreateSendToFromProfile, actionAddSendTo, actionRemoveSendTo,
//            actionCreateExe, actionAbout, actionHelp
//   toolbar menu (PopupMenu1): popupEmptyDocument, popupScriptingWizard,
//            popupDefaultSettings, popupCreateSendTo
//   buttons: RxSpeedButton2 (new), SaveBtn, RxSpeedButton1 (Save As), RxSpeedButton4 (delete),
//            RxSpeedButton5 (log), RxSpeedButton8 (print), RxSpeedButton7 (help),
//            RxSpeedButton6 (syntax check), RxSpeedButton9 (EXE), RxSpeedButton10 and
//            RxSpeedButton11 (Send-To), RxSpeedButton3 (run), GetOut (close)
#include "editor/core/script_editor.h"
#include "editor/ui/editor_services.h"
#include "editor/ui/rich_edit_lines.h"
#include "editor/ui/script_list_view.h"

#include <QMainWindow>
#include <QStyle>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPrinter;
class QSplitter;
class QToolButton;

namespace editor {

class StatusLamp;
class TSRichEdit;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(EditorFolders folders, EditorServices services = EditorServices::Desktop(),
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    TSRichEdit* richEdit() const { return edit_; }
    QListWidget* scriptList() const { return list_; }
    ScriptEditor& core() { return *core_; }
    std::string currentScript() const { return core_->currentScript(); }
    bool modified() const { return core_->modified(); }
    const EditorServices& services() const { return services_; }
    const EditorFolders& folders() const { return core_->folders(); }
    // The phone-book entry names, read once when the window was created.
    const std::vector<std::string>& dialEntries() const { return dialEntries_; }
    // "Quabrilex.bin" lay beside the editor when the window was shown.
    bool redistributableMode() const { return redistributableMode_; }
    QToolButton* button(const char* objectName) const;
    QAction* action(const char* objectName) const;
    // The scripting wizard; until it is set, the wizard command says it is missing.
    void setScriptingWizard(std::function<void()> wizard) { wizard_ = std::move(wizard); }

public slots:
    // Re-reads the script list and selects the current script in it.
    void reloadScriptList();
    // The modified display: "Changed!", the lamp blinking, Save enabled.
    void showModifiedDisplay();

    void saveScript();
    void saveScriptAs();
    void newFromTemplate();
    void emptyDocument();
    void deleteScript();
    void runScript();
    void viewLog();
    void openHelp();
    void printScript();
    void showAbout();
    void runScriptingWizard();

signals:
    // The pane's text was replaced by a script or the template: colour every line.
    void scriptTextReplaced();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPane();
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    QAction* addAction(QMenu* menu, const char* objectName, const QString& caption,
                       const QKeySequence& shortcut = {});
    QToolButton* addButton(const char* objectName, const QString& hint, const QIcon& icon);
    QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback) const;
    void showDisplay();
    void showList();
    // Runs a command; an error it raises is shown in an error box and ends the command.
    void guarded(const std::function<void()>& command);
    QRect onScreen(const QRect& client) const;
    void restorePlacement();
    void storePlacement() const;

    EditorServices services_;
    TSRichEdit* edit_ = nullptr;
    std::unique_ptr<RichEditLines> lines_;
    std::unique_ptr<ScriptEditor> core_;
    ScriptListView* list_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QLabel* statusPath_ = nullptr;
    QLabel* statusState_ = nullptr;
    StatusLamp* lamp_ = nullptr;
    std::vector<QToolButton*> scriptButtons_;
    std::vector<std::string> dialEntries_;
    std::function<void()> wizard_;
    bool redistributableMode_ = false;
    bool shown_ = false;
};

}  // namespace editor
