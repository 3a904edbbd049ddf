/*
 * Ties the script list, the text pane, the menus and both bars to one ScriptEditor core. A user
 * action calls a slot, which for most commands runs a core method inside guarded(), so a failure
 * ends in an error box. The core answers through callbacks, and showDisplay() and showList() copy
 * its state into the widgets. The window's place is read at the end of construction, fitted again
 * at the first show, when the frame may be known, and written when closing is agreed.
 */
#include "editor/ui/main_window.h"

#include "editor/core/editor_messages.h"
#include "editor/ui/about_window.h"
#include "editor/ui/printer_icon.h"
#include "editor/ui/s_rich_edit.h"
#include "editor/ui/script_list_view.h"
#include "editor/ui/script_printer.h"
#include "editor/ui/status_lamp.h"
#include "editor/core/window_placement.h"
#include "platform/screen_place.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace editor {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Passes width and height, since QRect::right() lies one pixel short: x 10 with width 100 gives
// 109, not 110.
platform::ScreenRect Rect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

}  // namespace

// The order matters: lines_ wraps the pane, core_ works on lines_, the menus connect to the pane,
// and showDisplay() needs the Save button and the status labels. Moving a step up would use a null
// pointer.
MainWindow::MainWindow(EditorFolders folders, EditorServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
    setObjectName("ScriptingEditor");
    setWindowTitle("Vorlane Marbeck -");
    buildPane();
    lines_ = std::make_unique<RichEditLines>(*edit_);
    EditorPrompts prompts;
    prompts.confirm = [this](const std::string& question) { return services_.confirm(this, MessageText(question)); };
    prompts.chooseSaveAsPath = [this]() -> std::optional<std::string> {
        // core_ is still null when this lambda is made and is read when the core asks for a path,
        // so the ScriptEditor constructor must not call it.
        auto chosen = services_.chooseSaveAsPath(this, Text(core_->scriptList().folder()));
        if (!chosen) return std::nullopt;
        return chosen->toStdString();
    };
    core_ = std::make_unique<ScriptEditor>(std::move(folders), *lines_, std::move(prompts));
    // These are set after the core is built, so nothing it did in its constructor was announced.
    // That is why showList() and showDisplay() are called by hand below.
    core_->onDisplayChanged = [this] { showDisplay(); };
    core_->onListChanged = [this] { showList(); };
    core_->onTextReplaced = [this] { emit scriptTextReplaced(); };

    // Calling an empty std::function throws, so services without a phone book leave dialEntries_
    // as it was.
    if (services_.phoneBookEntries) dialEntries_ = services_.phoneBookEntries();
    buildMenus();
    buildToolBar();
    buildStatusBar();
    showList();
    showDisplay();
    restorePlacement();
}

MainWindow::~MainWindow() = default;

// The widgets are made without a parent; the layout, the splitter and setCentralWidget() take them
// over, and the window then deletes them.
void MainWindow::buildPane() {
    auto* panel = new QWidget;
    panel->setObjectName("Panel1");
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    list_ = new ScriptListView;
    list_->setObjectName("fList");
    // Dark text on the light fixed colours, whatever colours the desktop uses; a long name is
    // shortened in its middle, so its start and its ".ftp" stay in sight.
    list_->setStyleSheet("QListWidget { background: rgb(255, 255, 145); color: black; }");
    list_->setTextElideMode(Qt::ElideMiddle);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(list_);

    edit_ = new TSRichEdit;
    edit_->setObjectName("Memo1");
    QFont font("Courier New", 10);
    font.setStyleHint(QFont::Monospace);
    edit_->setFont(font);
    edit_->document()->setDefaultFont(font);
    // Text and background are fixed together here as well, because a dark desktop theme would
    // otherwise put light text on the light yellow.
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, QColor(255, 255, 204));
    palette.setColor(QPalette::Text, Qt::black);
    edit_->setPalette(palette);

    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->setHandleWidth(4);
    splitter_->addWidget(panel);
    splitter_->addWidget(edit_);
    // Extra width goes to the text pane at index 1, while the list keeps its own. The 106 below is
    // also the width of the toolbar's caption and the fallback list width in storePlacement().
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({106, 464});
    setCentralWidget(splitter_);

    connect(list_, &ScriptListView::entryChosen, this, [this](int row) {
        // A selection cleared by Ctrl+click comes back: it is what Delete, Run and the log act on.
        if (row < 0) {
            showList();
            return;
        }
        // Keeps half-finished stages of the switch off the screen. guarded() catches a
        // std::exception, so painting is turned on again even when selectScript() fails.
        edit_->setUpdatesEnabled(false);
        guarded([&] { core_->selectScript(row); });
        edit_->setUpdatesEnabled(true);
    });
}

// The menu owns the action. The object name is the key by which action() finds it, so renaming one
// means changing its lookups too.
QAction* MainWindow::addAction(QMenu* menu, const char* objectName, const QString& caption,
                               const QKeySequence& shortcut) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(objectName);
    if (!shortcut.isEmpty()) item->setShortcut(shortcut);
    return item;
}

// Items given a name but no connection here, such as actionFind, can be reached through action().
void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("menuFile");
    QMenu* newMenu = file->addMenu("&New");
    newMenu->setObjectName("menuNew");
    connect(addAction(newMenu, "actionEmptyDocument", "&Empty document"), &QAction::triggered, this,
            &MainWindow::emptyDocument);
    connect(addAction(newMenu, "actionScriptingWizard", "Scripting &Wizard"), &QAction::triggered, this,
            &MainWindow::runScriptingWizard);
    connect(addAction(newMenu, "actionDefault", "&Default"), &QAction::triggered, this, &MainWindow::newFromTemplate);
    connect(addAction(file, "actionSave", "&Save"), &QAction::triggered, this, &MainWindow::saveScript);
    connect(addAction(file, "actionSaveAs", "Save &As..."), &QAction::triggered, this, &MainWindow::saveScriptAs);
    file->addSeparator();
    // Goes through close(), so closeEvent() can still keep the window open, as it can for the
    // toolbar's Close button.
    connect(addAction(file, "actionExit", "&Exit"), &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->setObjectName("menuEdit");
    // The clipboard commands and Select All act on the pane directly, without the core and without
    // guarded().
    connect(addAction(edit, "actionCopy", "&Copy"), &QAction::triggered, edit_, &QTextEdit::copy);
    connect(addAction(edit, "actionPaste", "&Paste"), &QAction::triggered, edit_, &QTextEdit::paste);
    connect(addAction(edit, "actionCut", "Cu&t"), &QAction::triggered, edit_, &QTextEdit::cut);
    edit->addSeparator();
    connect(addAction(edit, "actionSelectAll", "Select &All"), &QAction::triggered, edit_, &QTextEdit::selectAll);

    QMenu* search = menuBar()->addMenu("&Search");
    search->setObjectName("menuSearch");
    addAction(search, "actionFind", "&Find", QKeySequence(Qt::CTRL | Qt::Key_F));
    addAction(search, "actionFindNext", "Find &Next", QKeySequence(Qt::Key_F3));
    search->addSeparator();
    addAction(search, "actionSearchReplace", "Search / &Replace", QKeySequence(Qt::CTRL | Qt::Key_R));

    QMenu* view = menuBar()->addMenu("&View");
    view->setObjectName("menuView");
    connect(addAction(view, "actionViewLog", "&View log of current Script"), &QAction::triggered, this,
            &MainWindow::viewLog);

    QMenu* tools = menuBar()->addMenu("&Tools");
    tools->setObjectName("menuTools");
    connect(addAction(tools, "actionExecute", "&Execute script..."), &QAction::triggered, this,
            &MainWindow::runScript);
    tools->addSeparator();
    addAction(tools, "actionSyntaxCheck", "&Syntax check the selected script...");
    tools->addSeparator();
    addAction(tools, "actionApplyRegistry", "&Apply Vorlane to Windows Registry...");

    QMenu* power = menuBar()->addMenu("&Power");
    power->setObjectName("menuPower");
    addAction(power, "actionCreateSchemaSendTo", "Create a Schema Script for a Send-To menu Item...");
    // Reachable through the item above, a toolbar button and the toolbar's new-script menu.
    addAction(power, "actionCreateSendToFromProfile", "&Create a Send-To script from a server's profile...")
        ->setVisible(false);
    power->addSeparator()->setVisible(false);
    addAction(power, "actionAddSendTo", "&Add this script to Windows Explorer's \"Send-To\" context menu...");
    addAction(power, "actionRemoveSendTo", "&Remove this script from Windows Explorer's \"Send-To\" context menu...");
    power->addSeparator();
    addAction(power, "actionCreateExe", "Create a &EXE program for the script...");

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("menuHelp");
    connect(addAction(help, "actionAbout", "About..."), &QAction::triggered, this, &MainWindow::showAbout);
    help->addSeparator();
    connect(addAction(help, "actionHelp", "&Help with Commands", QKeySequence(Qt::Key_F1)), &QAction::triggered,
            this, &MainWindow::openHelp);
}

// The button has no parent yet. buildToolBar() hands it to the bar in its closing loop, so a new
// button must be added to that list to be shown and owned.
QToolButton* MainWindow::addButton(const char* objectName, const QString& hint, const QIcon& icon) {
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setIcon(icon);
    return button;
}

// The desktop's icon theme draws the buttons where it has a picture for the command.
QIcon MainWindow::themeIcon(const char* name, QStyle::StandardPixmap fallback) const {
    return QIcon::fromTheme(name, style()->standardIcon(fallback));
}

void MainWindow::buildToolBar() {
    QToolBar* bar = addToolBar("ToolBar1");
    bar->setObjectName("ToolBar1");
    bar->setMovable(false);
    bar->setFixedHeight(36);
    auto* caption = new QLabel("Script files");
    caption->setFixedWidth(106);
    bar->addWidget(caption);

    QToolButton* newButton =
        addButton("RxSpeedButton2", "New script...", themeIcon("document-new", QStyle::SP_FileIcon));
    auto* popup = new QMenu(newButton);
    popup->setObjectName("PopupMenu1");
    connect(addAction(popup, "popupEmptyDocument", "&Empty document"), &QAction::triggered, this,
            &MainWindow::emptyDocument);
    connect(addAction(popup, "popupScriptingWizard", "Scripting &Wizard"), &QAction::triggered, this,
            &MainWindow::runScriptingWizard);
    connect(addAction(popup, "popupDefaultSettings", "&Default settings"), &QAction::triggered, this,
            &MainWindow::newFromTemplate);
    popup->addSeparator();
    addAction(popup, "popupCreateSendTo", "&Create a Send-To menu item Script...");
    newButton->setMenu(popup);
    // A click opens the menu at once; the button has no command of its own.
    newButton->setPopupMode(QToolButton::InstantPopup);

    QToolButton* save = addButton("SaveBtn", "Save...", themeIcon("document-save", QStyle::SP_DialogSaveButton));
    connect(save, &QToolButton::clicked, this, &MainWindow::saveScript);
    QToolButton* saveAs =
        addButton("RxSpeedButton1", "Save As...", themeIcon("document-save-as", QStyle::SP_DriveFDIcon));
    connect(saveAs, &QToolButton::clicked, this, &MainWindow::saveScriptAs);
    QToolButton* remove =
        addButton("RxSpeedButton4", "Remove script...", themeIcon("edit-delete", QStyle::SP_TrashIcon));
    connect(remove, &QToolButton::clicked, this, &MainWindow::deleteScript);
    QToolButton* log = addButton("RxSpeedButton5", "View log of last process...",
                                 themeIcon("text-x-generic", QStyle::SP_FileDialogDetailedView));
    connect(log, &QToolButton::clicked, this, &MainWindow::viewLog);
    QToolButton* print = addButton("RxSpeedButton8", "Print current Scriptfile...",
                                   QIcon::fromTheme("document-print", PrinterIcon()));
    connect(print, &QToolButton::clicked, this, &MainWindow::printScript);
    QToolButton* helpButton = addButton("RxSpeedButton7", "Help: Command list...",
                                        themeIcon("help-contents", QStyle::SP_MessageBoxQuestion));
    connect(helpButton, &QToolButton::clicked, this, &MainWindow::openHelp);
    QToolButton* check = addButton("RxSpeedButton6", "Syntax check commands...",
                                   themeIcon("tools-check-spelling", QStyle::SP_DialogApplyButton));
    QToolButton* exe = addButton("RxSpeedButton9", "Compile to EXE file",
                                 themeIcon("application-x-executable", QStyle::SP_ComputerIcon));
    QToolButton* sendToProfile = addButton("RxSpeedButton10", "Create a Send-To script from a Profile...",
                                           themeIcon("document-send", QStyle::SP_FileDialogNewFolder));
    QToolButton* sendTo = addButton("RxSpeedButton11", "Add the current script to Windows-Explorer's \"Send-To\" Menu...",
                                    themeIcon("insert-link", QStyle::SP_DirLinkIcon));
    QToolButton* run =
        addButton("RxSpeedButton3", "Execute script...", themeIcon("media-playback-start", QStyle::SP_MediaPlay));
    connect(run, &QToolButton::clicked, this, &MainWindow::runScript);
    QToolButton* close = addButton("GetOut", "Close!", themeIcon("application-exit", QStyle::SP_DialogCloseButton));
    connect(close, &QToolButton::clicked, this, &QWidget::close);

    // The order of this list is the order on the bar.
    for (QToolButton* button :
         {newButton, save, saveAs, remove, log, print, helpButton, check, exe, sendToProfile, sendTo, run, close})
        bar->addWidget(button);
    // These follow scriptButtonsEnabled in showDisplay(). New, Save As, Help and Close are left
    // out and stay usable without a script, and Save has a flag of its own.
    scriptButtons_ = {remove, log, print, check, exe, sendToProfile, sendTo, run};
}

void MainWindow::buildStatusBar() {
    auto* spacer = new QWidget;
    spacer->setFixedHeight(4);
    statusPath_ = new QLabel;
    statusPath_->setObjectName("statusPath");
    // A QLabel left to itself guesses whether its text is markup, so a path with tags in it could
    // be drawn as formatting.
    statusPath_->setTextFormat(Qt::PlainText);
    statusPath_->setFixedWidth(420);
    statusState_ = new QLabel;
    statusState_->setObjectName("statusState");
    statusState_->setTextFormat(Qt::PlainText);
    statusState_->setFixedWidth(100);
    lamp_ = new StatusLamp;
    QStatusBar* bar = statusBar();
    bar->setObjectName("sBar");
    bar->addWidget(statusPath_);
    bar->addWidget(statusState_);
    // A permanent widget sits at the right end and is not covered by temporary status messages.
    bar->addPermanentWidget(lamp_);
}

// Searches the whole tree of children and gives null for an unknown name. showDisplay() and
// showEvent() use the result unchecked, so the names there must match those given when the bar and
// menus were built.
QToolButton* MainWindow::button(const char* objectName) const { return findChild<QToolButton*>(objectName); }

QAction* MainWindow::action(const char* objectName) const { return findChild<QAction*>(objectName); }

void MainWindow::showDisplay() {
    const EditorDisplay& display = core_->display();
    // The path is bytes that may be no UTF-8, hence ShownText(); the state text is taken as UTF-8.
    statusPath_->setText(ShownText(display.scriptPath));
    statusState_->setText(Text(display.state));
    lamp_->ShowModifiedLight(display.lamp);
    button("SaveBtn")->setEnabled(display.saveEnabled);
    for (QToolButton* scriptButton : scriptButtons_) scriptButton->setEnabled(display.scriptButtonsEnabled);
}

void MainWindow::showList() {
    // Refilling the list and setting its row would otherwise emit the list's signals, and
    // entryChosen would start another selectScript() from inside the update.
    const QSignalBlocker blocker(list_);
    const ScriptList& scripts = core_->scriptList();
    list_->showNames(scripts.names(), themeIcon("text-x-script", QStyle::SP_FileIcon));
    list_->setCurrentRow(scripts.selectedIndex());
}

// Runs a command and turns a std::exception into an error box, because exceptions must not travel
// through Qt's event loop. The caller is not told of the failure: what must differ then has to be
// set inside the command, as closeEvent() does with mayClose.
void MainWindow::guarded(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& error) {
        services_.error(this, QString::fromStdString(error.what()));
    }
}

void MainWindow::reloadScriptList() {
    guarded([&] { core_->reloadList(); });
}

void MainWindow::showModifiedDisplay() { core_->showModified(); }

void MainWindow::saveScript() {
    guarded([&] { core_->save(); });
}

void MainWindow::saveScriptAs() {
    guarded([&] { core_->saveAs(); });
}

void MainWindow::newFromTemplate() {
    guarded([&] { core_->newFromTemplate(); });
}

void MainWindow::emptyDocument() {
    guarded([&] { core_->emptyDocument(); });
}

void MainWindow::deleteScript() {
    guarded([&] { core_->deleteSelected(); });
}

// The runner's result is not awaited: it shows its own window and writes its own log. The
// script's path goes to it as the bytes the list holds.
void MainWindow::runScript() {
    guarded([&] {
        const std::optional<RunnerCommand> command = core_->prepareRun();
        // Without a command nothing is started, and no message is shown from here.
        if (!command) return;
        services_.startProgram(command->program, command->arguments);
    });
}

void MainWindow::viewLog() {
    guarded([&] {
        std::string logPath;
        // findLog() fills logPath through its reference, and it is read just in the Found case.
        // With nothing selected the command ends silently.
        switch (core_->findLog(logPath)) {
        case LogLookup::NothingSelected: return;
        case LogLookup::Missing: services_.information(this, MessageText(NoLogMessage)); return;
        case LogLookup::Found: services_.openFile(logPath); return;
        }
    });
}

void MainWindow::openHelp() {
    const QString page = Text(folders().programFolder) + "/" + Text(std::string(HelpFileName));
    // The opener may report long after this returns, when the window is already gone.
    auto failed = [window = QPointer<MainWindow>(this)] {
        if (window) window->services_.error(window, MessageText(HelpOpenFailedMessage));
    };
    // A missing page, or a folder of that name, is reported at once without starting the opener.
    if (!QFileInfo(page).isFile()) failed();
    else services_.openDocument(QUrl::fromLocalFile(page), failed);
}

void MainWindow::printScript() {
    guarded([&] {
        QPrinter printer(QPrinter::HighResolution);
        // The dialog writes the user's choices into printer itself, so the same object must go on
        // to PrintScriptText().
        if (!services_.choosePrinter(this, printer)) return;
        // Prints the pane's document, so edits not yet saved are on the paper too.
        PrintScriptText(printer, *edit_->document(), ShownText(core_->currentScript()));
    });
}

void MainWindow::showAbout() {
    AboutWindow about(folders(), services_, this);
    about.exec();
}

void MainWindow::runScriptingWizard() {
    // wizard_ is empty unless one was set, and calling it then would throw.
    if (!wizard_) {
        services_.information(this, "The scripting wizard is not available in this build.");
        return;
    }
    guarded([&] {
        // A false answer stops the command before the wizard opens, and wizardClosed() is not
        // called either.
        if (!core_->saveIfModified(true)) return;
        try {
            wizard_();
        } catch (...) {
            // The core must hear of the end whichever way the wizard ends. The exception then goes
            // on to guarded(), which shows its text.
            core_->wizardClosed();
            throw;
        }
        core_->wizardClosed();
    });
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Show events come again when a hidden window reappears; the steps below belong to the first
    // one.
    if (shown_) return;
    shown_ = true;
    // The frame may be known now: the window goes wholly on the screen with it.
    if (!isMaximized()) setGeometry(onScreen(geometry()));
    core_->windowShown();
    redistributableMode_ = RedistributableStubPresent(folders());
    if (redistributableMode_) action("actionCreateExe")->setText("Create a Redistributable EXE program...");
}

// A text the user wanted saved and that could not be keeps the window open.
void MainWindow::closeEvent(QCloseEvent* event) {
    // Starts as false so that an exception in closeQuery() keeps the window open: guarded() shows
    // the error and the assignment never happens.
    bool mayClose = false;
    guarded([&] { mayClose = core_->closeQuery(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    // Stored just after closing is agreed, so a refused close leaves the stored place untouched.
    storePlacement();
    event->accept();
}

// The client area that puts this window, with its frame as now known (none before it was shown),
// wholly on the screen the place lies on, at most as large as that screen.
QRect MainWindow::onScreen(const QRect& client) const {
    // The centre decides the screen. A place at x 5000 with width 800 has its centre at 5399,
    // beyond a single screen 1920 wide, so the primary screen is used instead.
    QScreen* screen = QGuiApplication::screenAt(client.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    // With no screen at all there is nothing to fit to, and the place is returned unchanged.
    if (!screen) return client;
    // The frame's thickness comes from comparing the window's outer and inner rectangles.
    // availableGeometry() leaves out task bars and docks, so the window does not open beneath
    // them.
    const platform::ScreenRect fitted = platform::FitOnScreen(
        Rect(client), platform::FrameOf(Rect(frameGeometry()), Rect(geometry())), Rect(screen->availableGeometry()));
    return {fitted.left, fitted.top, fitted.width, fitted.height};
}

// The stored place may be another screen's or edited by hand: the window opens on this one.
void MainWindow::restorePlacement() {
    // Runs in the constructor, before a frame is known; showEvent() therefore repeats the fitting.
    const WindowPlacement placement = ReadWindowPlacement(folders().windowIniPath);
    const QRect place = onScreen(QRect(placement.left, placement.top, placement.width, placement.height));
    setGeometry(place);
    // The list keeps its stored width and the pane gets the rest, at least 100: 800 wide with a
    // list of 106 leaves 694, while 150 wide leaves 44 and is raised to 100. The splitter then
    // scales both to its real width.
    splitter_->setSizes({placement.listWidth, std::max(place.width() - placement.listWidth, 100)});
    // Set after setGeometry(), so the stored place remains the size the window returns to when it
    // is no longer maximized.
    if (placement.maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

// Stored where the whole window, frame included, is on the screen: the next start's window is.
void MainWindow::storePlacement() const {
    WindowPlacement placement;
    // For a maximized window normalGeometry() is the place it would return to, so that is stored
    // instead of the full screen. The current geometry serves when Qt has no valid one.
    const QRect normal = onScreen(normalGeometry().isValid() ? normalGeometry() : geometry());
    placement.left = normal.left();
    placement.top = normal.top();
    placement.width = normal.width();
    placement.height = normal.height();
    placement.maximized = isMaximized();
    // The index is checked by value(), which gives 106 if the splitter reports no sizes.
    placement.listWidth = splitter_->sizes().value(0, 106);
    // A failed write is reported but does not stop the window from closing, as closeEvent()
    // accepts the event afterwards.
    if (auto error = WriteWindowPlacement(folders().windowIniPath, placement))
        ReportSettingsNotStored(folders().windowIniPath, error);
}

}  // namespace editor
