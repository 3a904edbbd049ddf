/*
 * Builds the wizard window page by page and moves values between its widgets and the editor core.
 * On the activity page a chosen command raises its own field page, and Submit turns those fields
 * into script lines appended to an editable memo. pages() then gathers all four tabs into one
 * value, from which the script is generated. Activity fields are addressed by object name, so
 * those names must match the ones in ActivityKinds(). Settings are read on the first show and
 * written back whenever the dialog ends, with the loaded copy kept in between so that untouched
 * values keep their bytes.
 */
#include "editor/ui/script_wizard_window.h"

#include "editor/core/editor_messages.h"
#include "editor/core/server_type_names.h"
#include "editor/ui/screen_centre.h"
#include "platform/dialup.h"
#include "platform/edited_lines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace editor {

namespace {

// Q and S carry text between the core's std::string and Qt's QString; both treat the bytes as
// UTF-8.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string S(const QString& text) { return text.toStdString(); }

// A stored value as its field shows it, and what to store for the field's text: the value's own
// bytes when the user left it alone (a Latin-1 value stays Latin-1).
QString Shown(const std::string& stored) { return Q(platform::EditedLines({stored}).shown(0)); }
// `stored` must be the value as it was loaded, because the shown form of that value is what the
// field's text is set against.
std::string Kept(const std::string& stored, const QString& text) {
    const platform::EditedLines value({stored});
    return value.handBack({{value.shown(0)}}, {S(text)}).front();
}

// A chosen path with a blank goes in quotes, as typed paths with blanks do in scripts.
QString AsField(const QString& path) { return path.contains(' ') ? '"' + path + '"' : path; }

QLineEdit* LineEdit(QWidget* parent, const char* name, const QString& text = {}) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

QPlainTextEdit* FixedPitchMemo(QWidget* parent, const char* name) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return memo;
}

}  // namespace

// The page builders run here and fill the member pointers, so nothing may use a field before its
// builder has run. `dialup` is kept as a plain pointer and must outlive the window.
ScriptWizardWindow::ScriptWizardWindow(platform::DialupProvider* dialup, std::string iniPath, QWidget* parent)
    : QDialog(parent), dialup_(dialup), iniPath_(std::move(iniPath)) {
    setObjectName("ScriptWizard");
    setWindowTitle("Scripting Wizard...");

    auto* band = new QLabel("Scripting", this);
    band->setObjectName("Band");
    band->setStyleSheet("QLabel { background: rgb(0, 0, 128); color: white; font-weight: bold; padding: 8px; }");
    band->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl981");
    pages_->addTab(buildDescriptionPage(), style()->standardIcon(QStyle::SP_FileDialogDetailedView), "Description");
    pages_->addTab(buildDialupPage(), style()->standardIcon(QStyle::SP_DriveNetIcon), "Dialup");
    pages_->addTab(buildHostPage(), style()->standardIcon(QStyle::SP_ComputerIcon), "Host");
    pages_->addTab(buildActivityPage(), style()->standardIcon(QStyle::SP_CommandLink), "Activity");
    pages_->setCurrentIndex(0);

    auto* finish = new QPushButton("Finish", this);
    finish->setObjectName("BitBtn1");
    // Buttons in a QDialog are auto-default unless told otherwise. With that off here and on
    // Cancel, Enter in a field goes to the Submit button instead of closing the wizard.
    finish->setAutoDefault(false);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("BitBtn2");
    cancel->setAutoDefault(false);
    // Both buttons end in done(), so the settings are stored after Cancel as well as after Finish.
    connect(finish, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(finish);
    bottom->addWidget(cancel);
    auto* right = new QVBoxLayout;
    right->addWidget(pages_);
    right->addLayout(bottom);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(band);
    layout->addLayout(right, 1);
    // This size and the centring hold only until the first show, when a stored geometry may
    // replace them.
    resize(640, 480);
    CentreOnScreen(*this);
}

QWidget* ScriptWizardWindow::buildDescriptionPage() {
    auto* page = new QWidget;
    page->setObjectName("TabSheet981");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel("You can write a free text description about the script and it's purpose:", page));
    description_ = FixedPitchMemo(page, "Memo1");
    layout->addWidget(description_);
    return page;
}

// The check box greys the three dial fields through CheckBox1Click, and leaving the entry box
// looks up a user name through the event filter.
QWidget* ScriptWizardWindow::buildDialupPage() {
    auto* page = new QWidget;
    page->setObjectName("TabSheet982");
    auto* form = new QFormLayout(page);
    doNotDialUp_ = new QCheckBox("Do not dial up!", page);
    doNotDialUp_->setObjectName("CheckBox1");
    dialEntry_ = new QComboBox(page);
    dialEntry_->setObjectName("ComboBox1");
    dialEntry_->setEditable(true);
    // Typed entry names stay in the edit box only; Enter does not add them to the phone book list.
    dialEntry_->setInsertPolicy(QComboBox::NoInsert);
    dialUser_ = LineEdit(page, "Edit1");
    dialPassword_ = LineEdit(page, "Edit2");
    dialPassword_->setEchoMode(QLineEdit::Password);
    form->addRow(doNotDialUp_);
    form->addRow("Dial up entry:", dialEntry_);
    form->addRow("Username:", dialUser_);
    form->addRow("Password:", dialPassword_);
    connect(doNotDialUp_, &QCheckBox::toggled, this, &ScriptWizardWindow::CheckBox1Click);
    dialEntry_->installEventFilter(this);
    return page;
}

QWidget* ScriptWizardWindow::buildHostPage() {
    auto* page = new QWidget;
    page->setObjectName("TabSheet983");
    auto* form = new QFormLayout(page);
    // The starting texts come from a default WizardHost, the same type that pages() fills from
    // these fields.
    const WizardHost defaults;
    host_ = LineEdit(page, "Edit3");
    user_ = LineEdit(page, "Edit4", Q(defaults.user));
    password_ = LineEdit(page, "Edit5", "anonymous@example.com");
    port_ = LineEdit(page, "Edit6", Q(defaults.port));
    timeout_ = LineEdit(page, "Edit7", Q(defaults.timeout));
    viaProxy_ = new QCheckBox("Connect via Proxy:", page);
    viaProxy_->setObjectName("CheckBox2");
    proxy_ = LineEdit(page, "Edit8");
    proxyPort_ = LineEdit(page, "Edit10", Q(defaults.proxyPort));
    form->addRow("FTP Host:", host_);
    form->addRow("User login:", user_);
    form->addRow("Password:", password_);
    form->addRow("Port:", port_);
    form->addRow("Timeout [seconds]:", timeout_);
    form->addRow(viaProxy_);
    form->addRow("Proxy:", proxy_);
    form->addRow("Port:", proxyPort_);
    connect(viaProxy_, &QCheckBox::toggled, this, &ScriptWizardWindow::CheckBox2Click);
    // The echo mode is decided again each time the password field gains focus, so a changed user
    // name takes effect then.
    password_->installEventFilter(this);
    // No toggled signal comes for a box that starts unchecked, so the proxy fields are disabled by
    // a direct call. Both calls need the fields above to exist already.
    CheckBox2Click();
    Edit5Enter();
    return page;
}

QWidget* ScriptWizardWindow::buildActivityPage() {
    auto* page = new QWidget;
    page->setObjectName("TabSheet984");
    auto* layout = new QVBoxLayout(page);
    kinds_ = new QComboBox(page);
    kinds_->setObjectName("ComboBox2");
    kinds_->setMaxVisibleItems(20);
    // The list index, the index in ActivityKinds() and the page index in kindPages_ are the same
    // number. Entries and pages must therefore be added in the same order, without gaps.
    for (const auto& kind : ActivityKinds()) kinds_->addItem(Q(kind.entry));
    // Adding the first item to an empty combo box selects it; -1 takes that back so that no
    // command is chosen at the start.
    kinds_->setCurrentIndex(-1);
    auto* pick = new QFormLayout;
    pick->addRow("Select a command:", kinds_);
    layout->addLayout(pick);

    panel8_ = new QWidget(page);
    panel8_->setObjectName("Panel8");
    auto* panel = new QVBoxLayout(panel8_);
    kindPages_ = new QStackedWidget(panel8_);
    kindPages_->setObjectName("PageControl1");
    for (int kind = 0; kind < static_cast<int>(ActivityKinds().size()); ++kind) kindPages_->addWidget(buildKindPage(kind));
    submit_ = new QPushButton("&Submit!", panel8_);
    submit_->setObjectName("Button1");
    // Enter presses the default button only while it is visible, so it submits nothing while the
    // panel is hidden.
    submit_->setDefault(true);
    auto* discard = new QPushButton("&Cancel", panel8_);
    discard->setObjectName("Button2");
    discard->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(submit_);
    buttons->addWidget(discard);
    panel->addWidget(kindPages_);
    panel->addLayout(buttons);
    // The panel's hidden state also tells Button1Click that no command is being edited.
    panel8_->hide();
    layout->addWidget(panel8_);

    commands_ = FixedPitchMemo(page, "Memo2");
    layout->addWidget(commands_, 1);

    // The activated signal comes only from the user's choice, also when the same entry is picked
    // again. Resetting the index in Button2Click therefore does not call the slot.
    connect(kinds_, &QComboBox::activated, this, &ScriptWizardWindow::ComboBox2Change);
    connect(submit_, &QPushButton::clicked, this, &ScriptWizardWindow::Button1Click);
    connect(discard, &QPushButton::clicked, this, &ScriptWizardWindow::Button2Click);
    return page;
}

// Makes the input for one field and returns the widget to place in the form. The object name goes
// on the control that holds the value, which for files and folders is the line edit inside the
// returned box, because fieldText() searches by that name.
QWidget* ScriptWizardWindow::fieldWidget(const ActivityField& field, QWidget* parent) {
    const QString name = Q(field.name);
    switch (field.kind) {
    case FieldKind::Seconds: {
        auto* spin = new QDoubleSpinBox(parent);
        spin->setObjectName(name);
        // Range and decimals come before the value, since a spin box clamps and rounds what it is
        // given. With Qt's default maximum of 99.99, an initial 120 would end up as 99.99.
        spin->setRange(0, 999999);
        spin->setDecimals(1);
        spin->setValue(Q(field.initial).toDouble());
        return spin;
    }
    case FieldKind::ServerType: {
        auto* list = new QComboBox(parent);
        list->setObjectName(name);
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
        for (std::string_view type : WizardServerTypeNames()) list->addItem(Q(type));
        // Filling the list selects its first type. Clearing the index also empties the edit box,
        // so the initial text has to be set afterwards; it need not be one of the listed types.
        list->setCurrentIndex(-1);
        list->setEditText(Q(field.initial));
        return list;
    }
    case FieldKind::FileName:
    case FieldKind::Folder: {
        auto* box = new QWidget(parent);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        auto* edit = new QLineEdit(Q(field.initial), box);
        edit->setObjectName(name);
        auto* choose = new QToolButton(box);
        choose->setObjectName(name + "Button");
        choose->setText("...");
        // The lambda runs long after this call, so it captures the choice as a plain bool rather
        // than the field reference.
        const bool folder = field.kind == FieldKind::Folder;
        connect(choose, &QToolButton::clicked, this, [this, edit, folder] {
            const QString chosen = folder ? QFileDialog::getExistingDirectory(this)
                                          : QFileDialog::getOpenFileName(this);
            // A cancelled file dialog returns an empty string, and the field then keeps its text.
            if (!chosen.isEmpty()) edit->setText(AsField(chosen));
        });
        row->addWidget(edit);
        row->addWidget(choose);
        // Focus given to the box, by its form label or by the tab order, lands in the line edit.
        box->setFocusProxy(edit);
        return box;
    }
    case FieldKind::Text:
        break;
    }
    auto* edit = new QLineEdit(Q(field.initial), parent);
    edit->setObjectName(name);
    return edit;
}

// Builds the page for one index of ActivityKinds(). Page names count from 1, so kind 0 becomes
// "TabSheet1". The page has no parent until the stacked widget takes it over.
QWidget* ScriptWizardWindow::buildKindPage(int kind) {
    const ActivityKind& k = ActivityKinds()[static_cast<std::size_t>(kind)];
    auto* page = new QWidget;
    page->setObjectName(QString("TabSheet%1").arg(kind + 1));
    auto* form = new QFormLayout(page);
    if (!k.note.empty()) {
        auto* note = new QLabel(Q(k.note), page);
        note->setWordWrap(true);
        form->addRow(note);
    }
    // Holds the fields for the tab order below; a kind may have two fields at most, or this array
    // must grow.
    QWidget* widgets[2] = {nullptr, nullptr};
    for (int i = 0; i < k.fieldCount; ++i) {
        const ActivityField& field = k.fields[static_cast<std::size_t>(i)];
        widgets[i] = fieldWidget(field, page);
        form->addRow(Q(field.label), widgets[i]);
    }
    // When the second field gets the focus first, Tab leads from it back to the first one.
    if (k.fieldCount == 2 && k.focusField == 1) QWidget::setTabOrder(widgets[1], widgets[0]);
    // These three fields are filled in by eventFilter() when they gain focus. A page without such
    // a field gets null from the search and is skipped.
    for (const char* prefilled : {"Edit11", "FilenameEdit2", "Edit16"})
        if (auto* edit = page->findChild<QLineEdit*>(prefilled)) edit->installEventFilter(this);
    return page;
}

// Searches all kind pages, not just the current one, so a field name must be unique among them.
// Seconds are written with one decimal and a point whatever the locale, so 30 gives "30.0". An
// unknown name gives an empty string.
QString ScriptWizardWindow::fieldText(const QString& name) const {
    if (auto* spin = kindPages_->findChild<QDoubleSpinBox*>(name)) return QString::number(spin->value(), 'f', 1);
    if (auto* list = kindPages_->findChild<QComboBox*>(name)) return list->currentText();
    if (auto* edit = kindPages_->findChild<QLineEdit*>(name)) return edit->text();
    return {};
}

// Only line edits are written; for a spin box or a server type list the call changes nothing.
void ScriptWizardWindow::setFieldText(const QString& name, const QString& text) {
    if (auto* edit = kindPages_->findChild<QLineEdit*>(name)) edit->setText(text);
}

// Disabled fields keep their text, and pages() still reads it along with the check box.
void ScriptWizardWindow::CheckBox1Click() {
    const bool dial = !doNotDialUp_->isChecked();
    dialEntry_->setEnabled(dial);
    dialUser_->setEnabled(dial);
    dialPassword_->setEnabled(dial);
}

void ScriptWizardWindow::CheckBox2Click() {
    proxy_->setEnabled(viaProxy_->isChecked());
    proxyPort_->setEnabled(viaProxy_->isChecked());
}

// Runs when the entry box loses focus. The user name is replaced only if the text exactly matches
// a phone book entry; for an empty or unlisted name it stays as typed.
void ScriptWizardWindow::ComboBox1Exit() {
    const std::string entry = S(dialEntry_->currentText());
    if (entry.empty() || !dialup_) return;
    // Only the user name is read: stored dial-up secrets stay with the network service.
    const auto entries = dialup_->PhoneBookEntries();
    if (std::find(entries.begin(), entries.end(), entry) == entries.end()) return;
    dialUser_->setText(QString::fromStdString(dialup_->EntryUserName(entry)));
}

// The comparison ignores case, so "Anonymous" counts too. For such a login the password is shown
// in plain text, otherwise it is masked.
void ScriptWizardWindow::Edit5Enter() {
    const bool anonymous = user_->text().toUpper() == "ANONYMOUS";
    password_->setEchoMode(anonymous ? QLineEdit::Normal : QLineEdit::Password);
}

// Acts on focus changes before the widget itself sees them, then passes the event on so that
// normal focus handling still happens.
bool ScriptWizardWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && watched == dialEntry_) ComboBox1Exit();
    if (event->type() == QEvent::FocusIn) {
        const QString name = watched->objectName();
        // The first two prefills are worked out from another field alone and replace what the
        // field held. The one for "Edit16" is also given that field's present text.
        if (watched == password_) Edit5Enter();
        else if (name == "Edit11")
            setFieldText(name, Q(SendDestinationPrefill(S(fieldText("FilenameEdit1")))));
        else if (name == "FilenameEdit2")
            setFieldText(name, Q(GetLocalNamePrefill(S(fieldText("Edit12")))));
        else if (name == "Edit16")
            setFieldText(name, Q(RenameToPrefill(S(fieldText("Edit16")), S(fieldText("FilenameEdit4")))));
    }
    return QDialog::eventFilter(watched, event);
}

// Opens the page of the chosen command. An index outside the table, such as the -1 of an empty
// selection, is ignored.
void ScriptWizardWindow::ComboBox2Change(int kind) {
    if (kind < 0 || kind >= static_cast<int>(ActivityKinds().size())) return;
    const ActivityKind& k = ActivityKinds()[static_cast<std::size_t>(kind)];
    panel8_->show();
    // The page must be current before the focus is set, because the field is looked up on
    // currentWidget().
    kindPages_->setCurrentIndex(kind);
    // Kinds without this flag show again whatever their fields held last time.
    if (k.clearedOnChoosing)
        for (int i = 0; i < k.fieldCount; ++i) setFieldText(Q(k.fields[static_cast<std::size_t>(i)].name), {});
    // A focusField of 0 or more names a field, -1 means the Submit button, and other negative
    // values leave the focus where it is.
    if (k.focusField >= 0) {
        const QString name = Q(k.fields[static_cast<std::size_t>(k.focusField)].name);
        if (auto* field = kindPages_->currentWidget()->findChild<QWidget*>(name)) field->setFocus();
    } else if (k.focusField == -1) {
        submit_->setFocus();
    }
}

// Turns the open page into script lines and closes the panel. The kind is taken from the page
// shown, not from the combo box.
void ScriptWizardWindow::Button1Click() {
    const int kind = kindPages_->currentIndex();
    // isHidden() is true only after an explicit hide. isVisible() would also be false while the
    // window or its tab is not on screen, and a call from code would then submit nothing.
    if (!panel8_->isHidden()) {
        const ActivityKind& k = ActivityKinds()[static_cast<std::size_t>(kind)];
        std::vector<std::string> fields;
        // The values are passed by position, so they must follow the order of k.fields.
        for (int i = 0; i < k.fieldCount; ++i) fields.push_back(S(fieldText(Q(k.fields[static_cast<std::size_t>(i)].name))));
        for (const auto& line : SubmitActivity(kind, fields)) commands_->appendPlainText(Q(line));
    }
    Button2Click();
}

// Ends both Submit and Cancel. The fields are not cleared and the stacked page stays current
// behind the hidden panel.
void ScriptWizardWindow::Button2Click() {
    kinds_->setCurrentIndex(-1);
    panel8_->hide();
}

// Takes a fresh snapshot of the widgets on each call, so script() reflects later edits, including
// manual changes in the command memo.
WizardPages ScriptWizardWindow::pages() const {
    WizardPages p;
    p.description = MemoLines(S(description_->toPlainText()));
    // Filled by position: the flag, entry, user name and password must keep the order of the
    // struct's members.
    p.dialup = {doNotDialUp_->isChecked(), S(dialEntry_->currentText()), S(dialUser_->text()),
                S(dialPassword_->text())};
    p.host.host = S(host_->text());
    p.host.user = S(user_->text());
    p.host.password = S(password_->text());
    p.host.port = S(port_->text());
    p.host.timeout = S(timeout_->text());
    p.host.viaProxy = viaProxy_->isChecked();
    p.host.proxy = S(proxy_->text());
    p.host.proxyPort = S(proxyPort_->text());
    p.commands = MemoLines(S(commands_->toPlainText()));
    return p;
}

// The flag limits loading to the first show. Without it, hiding and showing the window again would
// overwrite typed values and add the phone book entries twice.
void ScriptWizardWindow::showEvent(QShowEvent* event) {
    if (!restored_) {
        restored_ = true;
        restoreSettings();
        // The phone book fills the list; the restored entry name stays in the box.
        const QString text = dialEntry_->currentText();
        if (dialup_)
            for (const auto& entry : dialup_->PhoneBookEntries()) dialEntry_->addItem(QString::fromStdString(entry));
        // The first item added to an empty list becomes current and replaces the edit text, so the
        // saved text is put back last.
        dialEntry_->setEditText(text);
    }
    QDialog::showEvent(event);
}

// Finish, Cancel and Escape all come through here. The settings are taken before the base class
// hides the window and reports the result.
void ScriptWizardWindow::done(int result) {
    storeSettings();
    QDialog::done(result);
}

// The loaded values stay in stored_ because storeSettings() needs them for comparison. The host,
// login and password fields are not part of the settings and keep their built-in start values.
void ScriptWizardWindow::restoreSettings() {
    stored_ = LoadWizardSettings(iniPath_);
    const WizardStoredSettings& s = stored_;
    doNotDialUp_->setChecked(s.doNotDialUp);
    dialEntry_->setEditText(Shown(s.dialEntry));
    dialUser_->setText(Shown(s.dialUser));
    viaProxy_->setChecked(s.viaProxy);
    proxy_->setText(Shown(s.proxy));
    proxyPort_->setText(Shown(s.proxyPort));
    // setChecked() signals only a change, so the enabled states are set directly in case the
    // stored flag equals the present one.
    CheckBox1Click();
    CheckBox2Click();
    // Without a positive width and height the centred 640 by 480 window stays.
    if (s.width > 0 && s.height > 0) setGeometry(s.left, s.top, s.width, s.height);
    // Maximizing comes after the geometry, so that restoring the window down returns to the stored
    // size.
    if (s.maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

void ScriptWizardWindow::storeSettings() const {
    WizardStoredSettings s;
    s.doNotDialUp = doNotDialUp_->isChecked();
    s.dialEntry = Kept(stored_.dialEntry, dialEntry_->currentText());
    s.dialUser = Kept(stored_.dialUser, dialUser_->text());
    s.viaProxy = viaProxy_->isChecked();
    s.proxy = Kept(stored_.proxy, proxy_->text());
    s.proxyPort = Kept(stored_.proxyPort, proxyPort_->text());
    // For a maximized window this is the size it would return to, not the full screen. Like
    // setGeometry() on loading, it leaves out the window frame, so the position does not drift.
    const QRect g = normalGeometry();
    s.left = g.x();
    s.top = g.y();
    s.width = g.width();
    s.height = g.height();
    s.maximized = isMaximized();
    // A settings file that cannot be written only loses the remembered values.
    if (auto error = SaveWizardSettings(iniPath_, s)) ReportSettingsNotStored(iniPath_, error);
}

}  // namespace editor
