/*
 * Drives the scripting wizard through its real widgets, found by object name, and checks the
 * commands it collects, the script it returns and the settings it stores. A fake phone book
 * supplies the dial entries, and a rig owns the window together with the INI file that outlives
 * it, so that reopening shows what was kept. A command goes from the kind chosen in ComboBox2,
 * through that kind's fields, to the list in Memo2, and finishing puts the list into the script.
 * Focus events are sent by hand because several fields are filled or switched when focus enters or
 * leaves them. The last test runs the wizard from the main window and looks at the editor pane
 * instead.
 */
#include "editor/ui/script_wizard_window.h"

#include "editor/ui/editor_aids_setup.h"
#include "editor/ui/s_rich_edit.h"
#include "editor/ui/script_colouring.h"
#include "editor_window_rig.h"
#include "fixtures/temp_folder.h"
#include "platform/dialup.h"
#include "ui/offscreen_app.h"
#include "wizard_finish.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

// Offers two entries of which just "Office ISP" has a user name, so a lookup that finds something
// and one that finds nothing can both be tested. Dialling fails at once and touches no connection.
class FakePhoneBook : public platform::DialupProvider {
public:
    std::vector<std::string> PhoneBookEntries() override { return {"Office ISP", "Home"}; }
    // An unknown entry and one without a user name both give an empty string.
    std::string EntryUserName(const std::string& entry) override { return entry == "Office ISP" ? "dialer" : ""; }
    bool IsConnected(const std::string&) override { return false; }
    bool Dial(const std::string&, const std::string&, const std::string&, const StatusHandler&) override {
        return false;
    }
    void CancelDial() override {}
    void HangUp(const std::string&) override {}
};

// The wizard gets a pointer to phoneBook and the path in ini, so both are declared before it and
// outlive it.
struct WizardRig {
    fixtures::TempFolder folder{"wizard-ui"};
    FakePhoneBook phoneBook;
    // The path stays the same for the rig's lifetime, so a second open() reads what the first
    // wizard stored.
    std::string ini = folder.file("vorlane.INI").string();
    std::unique_ptr<editor::ScriptWizardWindow> wizard;

    WizardRig() { open(); }
    void open() {
        // Qt needs its application object before the first widget is built.
        uitest::App();
        // The new wizard is built before the assignment destroys the old one, so settings a test
        // wants to see again must already be stored, by finishing or cancelling, when open() is
        // called.
        wizard = std::make_unique<editor::ScriptWizardWindow>(&phoneBook, ini);
        wizard->show();
    }
    template <class W>
    W* find(const char* name) const {
        // findChild matches the type as well as the name. A base class will do, which is why
        // Panel8 can be asked for as a plain QWidget.
        W* w = wizard->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Delivers the event straight to the widget, so its focus handling runs without real focus
    // moving or the field's page being in front. sendEvent returns after delivery, so the event
    // can live on the stack.
    void focusIn(const char* name) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(find<QWidget>(name), &in);
    }
    void focusOut(const char* name) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(find<QWidget>(name), &out);
    }
    // Picks a kind as a user would. setCurrentIndex does not emit activated, which Qt keeps for
    // choices made by the user, so it is emitted here by hand; this also makes choosing the same
    // entry twice count.
    void choose(const QString& entry) {
        auto* kinds = find<QComboBox>("ComboBox2");
        // findText matches the whole text and its case by default, so the tests must spell the
        // entries exactly.
        const int index = kinds->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        kinds->setCurrentIndex(index);
        emit kinds->activated(index);
    }
    void type(const char* name, const QString& text) { find<QLineEdit>(name)->setText(text); }
    void submit() { find<QPushButton>("Button1")->click(); }
    // Splitting an empty string would give a list with one empty entry, so an empty memo is turned
    // into an empty list first.
    QStringList commands() const {
        const QString text = wizard->findChild<QPlainTextEdit*>("Memo2")->toPlainText();
        return text.isEmpty() ? QStringList() : text.split('\n');
    }
};

TEST(ScriptWizardWindow, PagesAndFieldsAtStart) {
    WizardRig rig;
    EXPECT_EQ(rig.wizard->windowTitle(), "Scripting Wizard...");
    auto* tabs = rig.find<QTabWidget>("PageControl981");
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), "Description");
    EXPECT_EQ(tabs->tabText(3), "Activity");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(rig.find<QLineEdit>("Edit4")->text(), "anonymous");
    EXPECT_EQ(rig.find<QLineEdit>("Edit6")->text(), "21");
    EXPECT_EQ(rig.find<QLineEdit>("Edit7")->text(), "60");
    EXPECT_FALSE(rig.find<QLineEdit>("Edit8")->isEnabled()) << "proxy_disabled_until_checked";
    EXPECT_EQ(rig.find<QLineEdit>("Edit2")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(rig.find<QComboBox>("ComboBox1")->count(), 2) << "phone_book_entries";
    EXPECT_EQ(rig.find<QComboBox>("ComboBox2")->count(), 36);
    // isHidden tells whether the panel itself was hidden; isVisible would also be false just
    // because an ancestor is not on show.
    EXPECT_TRUE(rig.find<QWidget>("Panel8")->isHidden());
    // One page for each of the 36 kinds in ComboBox2.
    EXPECT_EQ(rig.find<QStackedWidget>("PageControl1")->count(), 36);
    EXPECT_EQ(rig.find<QLineEdit>("Edit35")->text(), "Jump1");
    EXPECT_EQ(rig.find<QDoubleSpinBox>("RxSpinEdit1")->value(), 10.0);
}

// The two boxes work in opposite directions: CheckBox1 switches the dial fields off, CheckBox2
// switches the proxy fields on.
TEST(ScriptWizardWindow, CheckBoxesEnableTheirFields) {
    WizardRig rig;
    rig.find<QCheckBox>("CheckBox1")->setChecked(true);
    EXPECT_FALSE(rig.find<QComboBox>("ComboBox1")->isEnabled());
    EXPECT_FALSE(rig.find<QLineEdit>("Edit1")->isEnabled());
    EXPECT_FALSE(rig.find<QLineEdit>("Edit2")->isEnabled());
    rig.find<QCheckBox>("CheckBox2")->setChecked(true);
    EXPECT_TRUE(rig.find<QLineEdit>("Edit8")->isEnabled());
    EXPECT_TRUE(rig.find<QLineEdit>("Edit10")->isEnabled());
}

TEST(ScriptWizardWindow, PasswordShownInClearOnlyForAnonymous) {
    WizardRig rig;
    // The order takes the field from clear to hidden and back to clear, so both changes are seen.
    // The first row also shows that the case of the user name does not matter.
    const std::vector<std::pair<QString, QLineEdit::EchoMode>> rows{
        {"AnonYmous", QLineEdit::Normal}, {"alice", QLineEdit::Password}, {"anonymous", QLineEdit::Normal}};
    for (const auto& [user, mode] : rows) {
        rig.type("Edit4", user);
        // The echo mode is looked at after focus enters the password field, with the user name
        // already in place.
        rig.focusIn("Edit5");
        EXPECT_EQ(rig.find<QLineEdit>("Edit5")->echoMode(), mode) << user.toStdString();
    }
}

// The lookup runs when focus leaves the combo box. It may fill in the user name but must leave a
// password already typed alone.
TEST(ScriptWizardWindow, DialEntryFillsTheUserNameOnly) {
    WizardRig rig;
    rig.type("Edit2", "typed secret");
    rig.find<QComboBox>("ComboBox1")->setEditText("Office ISP");
    rig.focusOut("ComboBox1");
    EXPECT_EQ(rig.find<QLineEdit>("Edit1")->text(), "dialer");
    EXPECT_EQ(rig.find<QLineEdit>("Edit2")->text(), "typed secret");
    // The fake gives an empty user name for this entry, and that must not wipe the "dialer" found
    // before.
    rig.find<QComboBox>("ComboBox1")->setEditText("Unknown");
    rig.focusOut("ComboBox1");
    EXPECT_EQ(rig.find<QLineEdit>("Edit1")->text(), "dialer") << "unknown_entry_changes_nothing";
}

// Each accepted submission adds two lines, a comment with the kind's own text and then the
// command. Submissions that lack what they need add neither line.
TEST(ScriptWizardWindow, SubmissionsAppendCommentAndCommand) {
    WizardRig rig;
    rig.choose("Send a file to remote host");
    EXPECT_FALSE(rig.find<QWidget>("Panel8")->isHidden());
    // Quotes typed around the path are not doubled in the command, and the empty remote name is
    // filled from the last part of the path, "my file.txt".
    rig.type("FilenameEdit1", "\"/home/u/my file.txt\"");
    rig.submit();
    EXPECT_TRUE(rig.find<QWidget>("Panel8")->isHidden());
    EXPECT_EQ(rig.find<QComboBox>("ComboBox2")->currentText(), "");

    rig.choose("Get a file from the remote host");
    // The same rule the other way round: with no local name given, "readme.txt" is taken from the
    // remote path.
    rig.type("Edit12", "/pub/sub/readme.txt");
    rig.submit();

    rig.choose("Wait for a specified number of seconds");
    rig.submit();
    rig.choose("Wait for a specified number of seconds");
    // Zero seconds is no wait, so this submission adds nothing: the expected list holds one
    // WaitSeconds, from the untouched value 10 above.
    rig.find<QDoubleSpinBox>("RxSpinEdit1")->setValue(0);
    rig.submit();

    // Submitted with its fields empty, this kind leaves not even its comment in the expected list.
    rig.choose("Resume sending a file");
    rig.submit();

    rig.choose("Append sending file");
    // The fields come remote first, but the command names the local file first.
    rig.type("Edit41", "remote.txt");
    rig.type("Edit42", "local.txt");
    rig.submit();

    rig.choose("Add a \"Jump-To-Label\"");
    rig.submit();
    rig.choose("A Send-To menu-item command");
    rig.submit();

    const QStringList expected{
        "; Send a file to remote host",
        "send \"/home/u/my file.txt\" \"my file.txt\"",
        "; Get a file from the remote host",
        "get \"/pub/sub/readme.txt\" \"readme.txt\"",
        "; Wait for a specified number of seconds",
        "WaitSeconds \"10\"",
        "; Append sending file",
        "Append-Send \"local.txt\" \"remote.txt\"",
        "; Add a \"Jump-To-Label\"",
        ":Jump1",
        "; A Send-To menu-item command",
        "ALLPARAMS \"%%ALLPAR%%\" \"%%NAMEPAR%%\"",
    };
    EXPECT_EQ(rig.commands(), expected);
}

// Some kinds start empty each time they are chosen and others keep their last entries; one of each
// is tested.
TEST(ScriptWizardWindow, ChoosingAKindClearsOrKeepsItsFields) {
    WizardRig rig;
    rig.choose("Rename a remote file");
    rig.type("Edit14", "a");
    rig.type("Edit15", "b");
    // Button2 closes the panel without adding a command.
    rig.find<QPushButton>("Button2")->click();
    EXPECT_TRUE(rig.find<QWidget>("Panel8")->isHidden());
    rig.choose("Rename a remote file");
    EXPECT_EQ(rig.find<QLineEdit>("Edit14")->text(), "") << "cleared_kind";
    EXPECT_EQ(rig.find<QLineEdit>("Edit15")->text(), "");

    rig.choose("Send NEWER files");
    rig.type("Edit18", "*.txt");
    rig.submit();
    rig.choose("Send NEWER files");
    EXPECT_EQ(rig.find<QLineEdit>("Edit18")->text(), "*.txt") << "kept_kind";
}

// The suggestions appear when focus enters the target field, and the kinds differ: sending
// replaces what Edit11 held, while renaming a local file fills Edit16 only if it is empty.
TEST(ScriptWizardWindow, FieldPrefills) {
    WizardRig rig;
    rig.choose("Send a file to remote host");
    rig.type("FilenameEdit1", "\"/tmp/a b.txt\"");
    rig.type("Edit11", "old");
    rig.focusIn("Edit11");
    EXPECT_EQ(rig.find<QLineEdit>("Edit11")->text(), "a b.txt");

    rig.choose("Get a file from the remote host");
    rig.type("Edit12", "/x/y.zip");
    rig.focusIn("FilenameEdit2");
    EXPECT_EQ(rig.find<QLineEdit>("FilenameEdit2")->text(), "y.zip");

    rig.choose("Rename a local file");
    rig.type("FilenameEdit4", "\"/tmp/old name\"");
    rig.focusIn("Edit16");
    // Here the whole path is suggested, without its quotes, and not just the last part as for
    // sending.
    EXPECT_EQ(rig.find<QLineEdit>("Edit16")->text(), "/tmp/old name");
    rig.type("Edit16", "new");
    rig.focusIn("Edit16");
    EXPECT_EQ(rig.find<QLineEdit>("Edit16")->text(), "new") << "only_an_empty_field_is_prefilled";
}

TEST(ScriptWizardWindow, ServerTypeFieldListsTheNamesItWrites) {
    WizardRig rig;
    rig.choose("Set type of server (Unix,NT,VMS,etc...)");
    auto* types = rig.find<QComboBox>("ComboBox3");
    QStringList items;
    for (int i = 0; i < types->count(); ++i) items << types->itemText(i);
    EXPECT_EQ(items, (QStringList{"Auto", "UNIX", "NT/Dos", "VMSMultinet", "VMSUCX", "MVS", "Mac", "QVT", "NCSA", "VM",
                                  "VMVPS", "HP3000"}));
    // The text shown at the start is none of the items, so it has to be checked apart from the
    // list.
    EXPECT_EQ(types->currentText(), "<Auto Detect>");
}

TEST(ScriptWizardWindow, FinishGivesTheScriptAndStoresSettingsWithoutPassword) {
    WizardRig rig;
    rig.find<QPlainTextEdit>("Memo1")->setPlainText("Nightly run");
    rig.find<QCheckBox>("CheckBox1")->setChecked(true);
    // CheckBox1 has disabled this field, but setText still fills it, so there is a dial password
    // that could leak into the settings.
    rig.type("Edit2", "dial secret");
    rig.type("Edit3", "127.0.0.1");
    rig.type("Edit5", "s3cret");
    rig.find<QCheckBox>("CheckBox2")->setChecked(true);
    rig.type("Edit8", "proxy.local");
    rig.choose("Change to BINARY transfer");
    rig.submit();
    rig.find<QPushButton>("BitBtn1")->click();
    EXPECT_EQ(rig.wizard->result(), QDialog::Accepted);

    const auto script = rig.wizard->script();
    // The port, user and timeout come from the fields' starting values 21, anonymous and 60. The
    // host password belongs in the script, though it must not reach the INI file.
    const std::vector<std::string> expected{
        "; Nightly run", "; ------", "Host=\"127.0.0.1\"", "Port=\"21\"", "User=\"anonymous\"",
        "Password=\"s3cret\"", "Timeout=60", "; ------", "Proxy=\"proxy.local\"", "ProxyPort=\"21\"", "; ------",
        "; *******  Connect to FTP host...", "connect", "; ------", "; *******  Command sequence...",
        "; Change to BINARY transfer", "BINARY", "; ------", "; *******  Afterwards, disconnect from host!",
        "disconnect", "", "; ------", "; Script ends!"};
    EXPECT_EQ(script, expected);

    const std::string ini = rig.folder.read("vorlane.INI");
    EXPECT_EQ(ini.find("dial secret"), std::string::npos);
    EXPECT_EQ(ini.find("s3cret"), std::string::npos);

    // A fresh wizard on the same INI file shows what was really stored, not what the old widgets
    // still held.
    rig.open();
    EXPECT_TRUE(rig.find<QCheckBox>("CheckBox1")->isChecked()) << "settings_restored";
    EXPECT_FALSE(rig.find<QComboBox>("ComboBox1")->isEnabled()) << "restoring_runs_the_enabling";
    EXPECT_TRUE(rig.find<QCheckBox>("CheckBox2")->isChecked());
    EXPECT_EQ(rig.find<QLineEdit>("Edit8")->text(), "proxy.local");
    EXPECT_EQ(rig.find<QLineEdit>("Edit2")->text(), "") << "dial_password_never_kept";
    EXPECT_EQ(rig.find<QLineEdit>("Edit3")->text(), "") << "host_page_not_kept";
}

// Cancelling gives up the script but not the dial and proxy settings.
TEST(ScriptWizardWindow, CancelAlsoStoresTheSettings) {
    WizardRig rig;
    rig.find<QComboBox>("ComboBox1")->setEditText("Home");
    rig.find<QPushButton>("BitBtn2")->click();
    EXPECT_EQ(rig.wizard->result(), QDialog::Rejected);
    rig.open();
    EXPECT_EQ(rig.find<QComboBox>("ComboBox1")->currentText(), "Home");
}

TEST(ScriptWizardWindow, FinishFromTheEditorFillsAndColoursThePane) {
    editortest::WindowRig rig;
    fixtures::TempFolder folder("wizard-ui");
    new editor::EditorAids(*rig.window, std::make_unique<FakePhoneBook>(), folder.file("vorlane.INI").string());
    // The old text shows that the generated script replaces the pane's content instead of being
    // added to it.
    rig.window->richEdit()->setPlainText("old text");
    editortest::RunWizardToFinish(*rig.window);

    auto* edit = rig.window->richEdit();
    EXPECT_EQ(edit->document()->findBlockByNumber(0).text(), "; ------");
    EXPECT_EQ(edit->CaretLine(), 0);
    QTextCursor at(edit->document()->findBlockByNumber(1));
    // charFormat describes the character before the cursor, so one step into the line reads the
    // format of its first character.
    at.setPosition(at.position() + 1);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold) << "keyword_line_coloured";
    EXPECT_TRUE(rig.window->modified());
    // The generated script has no file yet, so it counts as modified and has no path.
    EXPECT_EQ(rig.window->currentScript(), "");
}

}  // namespace
