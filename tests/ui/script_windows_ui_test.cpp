// The script's windows, message and input boxes, the text editor and the dial-up window under
// Qt's offscreen platform. Modal boxes run on a pump whose clock moves one tick per pass; the
// tests play the user from pump timers and never leave a box open.
#include "fixtures/file_size_limit.h"
#include "fixtures/temp_folder.h"
#include "platform/event_pump.h"
#include "platform/ini_file.h"
#include "runner/commands/interpreter.h"
#include "runner/local/text_edit.h"
#include "runner/run/script_runner.h"
#include "runner/script/script_file.h"
#include "runner/ui/qt/dial_up_window.h"
#include "runner/ui/qt/message_form.h"
#include "runner/ui/qt/runner_window.h"
#include "runner/ui/qt/text_edit_window.h"
#include "runner/ui/qt/transfer_dialog.h"

#include "offscreen_app.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QWindow>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace runner {
namespace {

using platform::Millis;
using uitest::App;

// A pump over a hand-moved clock that moves 100 ms with every pass.
class TickingPump {
public:
    // The eventfd starts with a count of 1 and nothing reads it, so poll reports it readable on
    // each pass. The watch callback can therefore move the clock 100 ms per pass, and a wait of
    // seconds takes a few dozen passes instead of real time. Reading the descriptor would clear
    // the count and stop the clock.
    TickingPump() {
        fd_ = eventfd(1, EFD_CLOEXEC);
        id_ = pump.watchSocket(fd_, POLLIN, [this](short) { time.advance(Millis(100)); });
    }
    ~TickingPump() {
        // The watch goes before the descriptor is closed. In the other order the pump would still
        // hold a number the system may already have given to another file.
        pump.unwatchSocket(id_);
        close(fd_);
    }
    // Runs `action` once, after `after` on the clock.
    void at(Millis after, std::function<void()> action) {
        // startTimer returns the id after the callback has been built, so the callback holds a
        // shared slot that is filled in by the assignment. Capturing a plain id by value would
        // keep it unset.
        auto id = std::make_shared<platform::EventPump::Id>();
        *id = pump.startTimer(after, [this, id, action] {
            // Timers repeat until stopped. Stopping comes before the action because an action may
            // run the pump itself, as a click that opens a modal dialog does, and the same timer
            // would then fire again inside it.
            pump.stopTimer(*id);
            action();
        });
    }

    // Declared before the pump, which is built on it and must be destroyed first.
    platform::ManualTime time;
    platform::EventPump pump{time};

private:
    int fd_ = -1;
    platform::EventPump::Id id_ = 0;
};

// Finds a window the code under test opened and keeps to itself, by widget type and object name.
// Hidden windows are passed over, so a box that was closed but not yet deleted counts as gone.
// Gives nullptr when nothing matches, which some tests use as proof that a box has closed.
template <typename T>
T* TopLevel(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(widget); found && found->isVisible() && found->objectName() == name) return found;
    return nullptr;
}

TEST(ScriptWindowsUi, AnInformationWindowShowsItsTextInTheMemo) {
    App();
    // The flag decides whether the form has a memo: true gives the information window, false the
    // free-form one, whose memo() is null. The QtScriptWindow built on the form frees it, so the
    // test must not delete it.
    TMessageForm* form = new TMessageForm(true);
    QtScriptWindow window(form);
    EXPECT_EQ(form->windowTitle(), "Information...");
    EXPECT_EQ(form->size(), QSize(364, 151));
    window.setText("Backup running");
    window.show();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->memo()->toPlainText(), "Backup running");
    EXPECT_TRUE(form->memo()->isReadOnly());
}

TEST(ScriptWindowsUi, AFreeFormWindowTakesItsPlaceAndControls) {
    App();
    fixtures::TempFolder folder("ui-windows");
    const std::string picture = (folder.path() / "logo.png").string();
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(picture)));

    TMessageForm* form = new TMessageForm(false);
    // A QPointer turns null when its object is deleted, so the check after the inner scope can
    // tell whether the window's end took the form with it, without touching freed memory.
    QPointer<TMessageForm> watch(form);
    {
        QtScriptWindow window(form);
        EXPECT_EQ(form->memo(), nullptr);
        window.setCaption("Job status");
        // The four values are left, top, width and height. The height is left out, so the form
        // keeps its initial 151 while the width becomes 300.
        window.setPlace({10, 20, 300, std::nullopt});
        EXPECT_EQ(form->geometry().topLeft(), QPoint(10, 20));
        EXPECT_EQ(form->size(), QSize(300, 151));
        window.addControl(ControlKind::Button, "OK", {5, 6, 80, 25});
        window.addControl(ControlKind::Label, "Two words", {7, 8, std::nullopt, std::nullopt});
        // One size alone is not used: with a height of 99 but no width, the image takes the
        // picture's own 40 x 30.
        window.addControl(ControlKind::Image, picture, {1, 2, std::nullopt, 99});
        window.addControl(ControlKind::Image, (folder.path() / "missing.png").string(), {});
        window.show();
        EXPECT_EQ(form->windowTitle(), "Job status");
        // Controls are named after their kind and a count within that kind, so the first button is
        // Button1 although a label and two images were added as well, and the second image is
        // Image2.
        auto* button = form->findChild<QPushButton*>("Button1");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->geometry(), QRect(5, 6, 80, 25));
        EXPECT_EQ(form->findChild<QLabel*>("Label1")->text(), "Two words");
        auto* picked = form->findChild<QLabel*>("Image1");
        EXPECT_EQ(picked->size(), QSize(40, 30)) << "without both sizes the image takes its picture's";
        EXPECT_EQ(picked->pos(), QPoint(1, 2));
        auto* empty = form->findChild<QLabel*>("Image2");
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->pixmap().isNull()) << "a picture that does not load leaves the image empty";
    }
    EXPECT_TRUE(watch.isNull()) << "freeing the slot frees the window";
}

TEST(ScriptWindowsUi, MessageWithSecondsIsClosedByTheEnterTimer) {
    App();
    TickingPump ticking;
    fixtures::TempFolder folder("ui-message");
    QtRunnerWindow window(ticking.pump);
    ScriptRunner runner(TRunnerCommandLine({(folder.path() / "job.ftp").string()}), window, RunScriptLines, ticking.pump);
    runner.Starta.setEnabled(false);
    runner.Log.LogPath = (folder.path() / "job.History.txt").string();
    QString seenText, seenCaption;
    // Looks at the box while it is open, 1000 ms into its three seconds. ExecuteScript does not
    // return until the box is closed, so anything to be seen inside it must be gathered from a
    // timer armed beforehand.
    ticking.at(Millis(1000), [&] {
        auto* box = TopLevel<QMessageBox>("ScriptMessage");
        ASSERT_NE(box, nullptr);
        seenText = box->text();
        seenCaption = box->windowTitle();
    });
    const auto start = ticking.time.now();
    runner.ExecuteScript({"MESSAGE \"Backup done\" 3"});
    // Time is read from the hand-moved clock. The box must last its full 3000 ms, and the upper
    // bound leaves room for the 100 ms steps and the passes around the box without letting a
    // fourth second go by.
    EXPECT_GE(ticking.time.now() - start, Millis(3000));
    EXPECT_LT(ticking.time.now() - start, Millis(4000));
    EXPECT_EQ(seenText, "Backup done");
    EXPECT_EQ(seenCaption, "job.ftp");
    EXPECT_EQ(TopLevel<QMessageBox>("ScriptMessage"), nullptr);
}

TEST(ScriptWindowsUi, InputBoxGivesWhatTheUserTyped) {
    App();
    TickingPump ticking;
    QtRunnerWindow window(ticking.pump);
    QString caption, prompt;
    // Armed before inputText is called, because that call runs the pump and returns only when the
    // box is closed. The caption and prompt are copied out here since the box is gone by the time
    // they are compared.
    ticking.at(Millis(200), [&] {
        auto* box = TopLevel<QInputDialog>("ScriptInput");
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        prompt = box->labelText();
        box->setTextValue("ftp.example.net");
        box->accept();
    });
    EXPECT_EQ(window.inputText("Please provide...", "Which server?"), "ftp.example.net");
    EXPECT_EQ(caption, "Please provide...");
    EXPECT_EQ(prompt, "Which server?");

    ticking.at(Millis(200), [&] { TopLevel<QInputDialog>("ScriptInput")->reject(); });
    EXPECT_EQ(window.inputText("Please provide...", "Again?"), "") << "Cancel gives an empty text";
}

TEST(ScriptWindowsUi, TextEditorHandsBackTheEditedLinesAndRemembersItsMode) {
    App();
    TickingPump ticking;
    fixtures::TempFolder folder("ui-editor");
    const std::string ini = (folder.path() / "ScriptVorlane.ini").string();
    QtRunnerWindow window(ticking.pump);
    window.setTextEditIni(ini);
    TextEditSession session;
    session.lines = {"one", "two", "three"};
    session.caption = "TextEdit [Editing file: notes.txt]";
    QString caption, shown;
    bool toolbarShownInRich = false, toolbarHiddenInPlain = false, buttonsDisabledInPlain = false;
    // Walks through both modes in one opening. RadioButton2 is the rich mode, with the second
    // panel and the format buttons; RadioButton1 is the plain one, which hides the panel and
    // disables them. The states are stored in flags and checked after editText returns.
    ticking.at(Millis(200), [&] {
        auto* editor = TopLevel<TTextEdit>("TTextEdit");
        ASSERT_NE(editor, nullptr);
        caption = editor->windowTitle();
        shown = editor->RichEdit1->toPlainText();
        editor->RadioButton2->click();
        toolbarShownInRich = editor->PanelManager1->isTabVisible(1) && editor->BoldButton->isEnabled();
        editor->RadioButton1->click();
        toolbarHiddenInPlain = !editor->PanelManager1->isTabVisible(1);
        buttonsDisabledInPlain = !editor->BoldButton->isEnabled() && !editor->ColorComboBox1->isEnabled();
        // Goes back to the rich mode before closing, so that the ini file holds 1 and the second
        // opening has something other than the default to restore.
        editor->RadioButton2->click();
        editor->RichEdit1->setPlainText("one\nTWO");
        editor->GetOut->click();
    });
    EXPECT_EQ(window.editText(session), (std::vector<std::string>{"one", "TWO"}));
    EXPECT_EQ(caption, "TextEdit [Editing file: notes.txt]");
    EXPECT_EQ(shown, "one\ntwo\nthree");
    EXPECT_TRUE(toolbarShownInRich);
    EXPECT_TRUE(toolbarHiddenInPlain);
    EXPECT_TRUE(buttonsDisabledInPlain);
    platform::IniFile stored(ini);
    EXPECT_EQ(stored.readInteger("VorlaneEditor", "RadioButton2.Checked", 0), 1);

    ticking.at(Millis(200), [&] {
        auto* editor = TopLevel<TTextEdit>("TTextEdit");
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->RadioButton2->isChecked()) << "the mode of the last use comes back";
        editor->close();
    });
    TextEditSession latin1;
    // A lone E9 byte is not valid UTF-8, so this line must be taken as Latin-1 and come back as
    // the same single byte, not as C3 A9. The editor is closed with close() this time, which hands
    // the lines back just as the button does.
    latin1.lines = {"caf\xE9"};
    EXPECT_EQ(window.editText(latin1), std::vector<std::string>{"caf\xE9"}) << "Latin-1 text comes back as it came";
}

// Texts that look like markup, a mnemonic or a caption placeholder, as listed names may be.
class ShownAsGiven : public ::testing::TestWithParam<const char*> {};

TEST_P(ShownAsGiven, InEveryWindowTheScriptOrAServerFills) {
    App();
    TickingPump ticking;
    fixtures::TempFolder folder("ui-plain");
    QtRunnerWindow window(ticking.pump);
    // The main window has to be shown, as windowHandle() is null until a native window has been
    // created.
    window.show();
    ScriptRunner runner(TRunnerCommandLine({(folder.path() / "job.ftp").string()}), window, RunScriptLines, ticking.pump);
    runner.Starta.setEnabled(false);
    runner.Log.LogPath = (folder.path() / "job.History.txt").string();
    const std::string text = GetParam();
    const QString given = QString::fromStdString(text);

    // The user reads each box and closes it.
    QString messageText, messageAccessible, promptText;
    // The starting values differ from the expected ones: AutoText is not PlainText, and the buddy
    // starts as a real widget so that a later nullptr can come only from the label. A reader that
    // never met the box would thus fail the checks.
    Qt::TextFormat messageFormat = Qt::AutoText, promptFormat = Qt::AutoText;
    QWidget* promptBuddy = &window;
    // A repeating timer, unlike those of at(), because the script opens a message box and then an
    // input box, and each must be read and closed as it appears. Without it the script would stay
    // in the first box.
    const auto reader = ticking.pump.startTimer(Millis(100), [&] {
        if (auto* box = TopLevel<QMessageBox>("ScriptMessage")) {
            messageText = box->text();
            messageFormat = box->textFormat();
            if (auto* label = box->findChild<QLabel*>("qt_msgbox_label"))
                messageAccessible = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
            box->button(QMessageBox::Ok)->click();
        }
        if (auto* box = TopLevel<QInputDialog>("ScriptInput")) {
            auto* label = box->findChild<QLabel*>();
            promptText = label->text();
            promptFormat = label->textFormat();
            promptBuddy = label->buddy();
            box->reject();
        }
    });
    runner.ExecuteScript({"MESSAGE \"" + text + "\"", "INPUT V \"" + text + "\"", "TITLE \"" + text + "\"",
                          "CREATEWINDOW 1 \"" + text + "\"", "ADDLABEL 1 \"" + text + "\" 5 5",
                          "ADDBUTTON 1 \"" + text + "\" 5 40 200 30", "SHOWWINDOW 1",
                          "SHOWINFO \"" + text + "\" 2"});
    ticking.pump.stopTimer(reader);

    EXPECT_EQ(messageText, given);
    EXPECT_EQ(messageFormat, Qt::PlainText);
    EXPECT_EQ(messageAccessible, given);
    EXPECT_EQ(promptText, given);
    EXPECT_EQ(promptFormat, Qt::PlainText);
    EXPECT_EQ(promptBuddy, nullptr) << "an & in the prompt is no mnemonic";
    // Asks the native window and not windowTitle(), which returns the string as it was set. Qt
    // takes "[*]" as the place of the modified mark and drops it from the native title, so
    // "Bericht [*] Juni" would lose its middle there if it were not escaped.
    EXPECT_EQ(window.windowHandle()->title(), given) << "the main window's caption";
    TMessageForm* created = nullptr;
    TMessageForm* info = nullptr;
    // The script leaves two forms open at once. The one with a memo comes from SHOWINFO, the one
    // without from CREATEWINDOW.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<TMessageForm*>(widget);
        if (!form || !form->isVisible()) continue;
        (form->memo() ? info : created) = form;
    }
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->windowHandle()->title(), given) << "the script window's caption";
    auto* label = created->findChild<QLabel*>("Label1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), given);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    auto* button = created->findChild<QPushButton*>("Button1");
    ASSERT_NE(button, nullptr);
    // A button has no plain-text setting, so the ampersand is doubled: "a&b.txt" is stored as
    // "a&&b.txt" and drawn as "a&b.txt". The labels need no such change, which is why they are
    // compared with the text itself.
    EXPECT_EQ(button->text(), QString(given).replace(QLatin1Char('&'), QStringLiteral("&&")))
        << "an & in a button's caption is shown, not taken as a shortcut mark";
    EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->memo()->toPlainText(), given);

    window.setStatusText(text);
    auto* status = window.findChild<QLabel*>("Label1");
    EXPECT_EQ(status->text(), given);
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    window.showTransferWindow({text, "0", "<N/A>", "<unknown>", "<unknown>"});
    for (const char* name : {"lblFile", "lblElapsed", "lblLeft"}) {
        auto* value = window.transferDialog()->findChild<QLabel*>(name);
        EXPECT_EQ(value->textFormat(), Qt::PlainText) << name;
    }
    EXPECT_EQ(window.transferDialog()->findChild<QLabel*>("lblFile")->text(), given);
    EXPECT_EQ(window.transferDialog()->findChild<QLabel*>("lblLeft")->text(), "<unknown>");
    window.hideTransferWindow();
}

INSTANTIATE_TEST_SUITE_P(Texts, ShownAsGiven,
                         ::testing::Values("Datei report<b>2024.txt fehlt, 3 &lt; 5", "<b>bold</b> &amp; <i>x</i>",
                                           "Name for a<i>b.txt:", "Label a<s>b</s>c", "Report <br>2024", "a&b.txt",
                                           "Bericht [*] Juni"));

TEST(ScriptWindowsUi, TheDialUpWindowShowsItsTextsAsGiven) {
    App();
    fixtures::TempFolder folder("ui-dialup-plain");
    TfrmDialUpWindow window(folder.path().string());
    window.showDialling("Dial <b>Provider</b> [*]", [] {});
    EXPECT_EQ(window.windowHandle()->title(), "Dial <b>Provider</b> [*]");
    window.setStatus("Dialling <i>Provider</i> &amp; more");
    EXPECT_EQ(window.lblStatus->text(), "Dialling <i>Provider</i> &amp; more");
    EXPECT_EQ(window.lblStatus->textFormat(), Qt::PlainText);
    window.closeWindow();
}

// The editor over a real file, closed with Close by the user at once or after `edit`.
std::vector<std::string> EditFile(const std::string& path, std::function<void(TTextEdit&)> edit = {}) {
    // Each call has its own pump and window, so rows of a table share no timers. Only the ini file
    // beside the edited file carries over from one call to the next.
    TickingPump ticking;
    QtRunnerWindow window(ticking.pump);
    window.setTextEditIni((std::filesystem::path(path).parent_path() / "ScriptVorlane.ini").string());
    ticking.at(Millis(200), [&] {
        auto* editor = TopLevel<TTextEdit>("TTextEdit");
        ASSERT_NE(editor, nullptr);
        if (edit) edit(*editor);
        editor->GetOut->click();
    });
    return window.editText(PrepareTextEdit(std::nullopt, path));
}

// Types `text` at the end of the editor's line `line` (from 0).
std::function<void(TTextEdit&)> TypeAtEndOf(int line, const char* text) {
    // The text is captured as a pointer, so it must outlive the returned function. The tables pass
    // string literals, which do.
    return [line, text](TTextEdit& editor) {
        QTextCursor cursor(editor.RichEdit1->document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::EndOfBlock);
        editor.RichEdit1->setTextCursor(cursor);
        editor.RichEdit1->insertPlainText(QString::fromUtf8(text));
    };
}

struct RoundTripRow {
    const char* rule;
    std::string file;
};

TEST(ScriptWindowsUi, TheTextEditorHandsBackAnUntouchedFileAsItWasRead) {
    // QTextEdit's plain text gives U+2028, U+2029, U+FDD0 and U+FDD1 back as line feeds, so lines
    // read straight from the widget would differ in those rows. Literals are split after some
    // escapes because a following b, c or e would be read as another hex digit. The row with a NUL
    // states its length of 12, as the string would otherwise end at the NUL.
    const std::vector<RoundTripRow> rows{
        {"a UTF-8 mark at the start", "\xEF\xBB\xBFone\r\ntwo\r\n"},
        {"U+2029 inside a line", "para\xE2\x80\xA9sep\r\nnext\r\n"},
        {"U+FDD0 and U+FDD1 inside a line", "a\xEF\xB7\x90" "b\xEF\xB7\x91" "c\r\n"},
        {"U+2028 and NUL", std::string("x\xE2\x80\xA8y\r\nn\0z\r\n", 12)},
        {"a byte that is no UTF-8", "Gr\xC3\xB6\xC3\x9F" "e\r\ncaf\xE9\r\n"},
        {"CR LF, LF and CR", "one\r\ntwo\nthree\rfour\r\n"},
        {"no final line end", "one\r\ntwo"},
        {"an empty file", ""},
    };
    App();
    fixtures::TempFolder folder("ui-editor-round-trip");
    for (const auto& row : rows) {
        folder.write("file.txt", row.file);
        const std::string path = (folder.path() / "file.txt").string();
        // The expected lines come from the loader, not from a table, so this checks that opening
        // and closing adds no change of its own. The next check makes sure the file on disk was
        // not written either.
        EXPECT_EQ(EditFile(path), LoadTextFile(path)) << row.rule;
        EXPECT_EQ(folder.read("file.txt"), row.file) << row.rule;
    }
}

struct EditRow {
    const char* rule;
    std::string file;
    // Counts the editor's text blocks, not the file's lines. In the U+2029 row the blocks are
    // "head", "para", "sep" and "last", so 3 reaches the file's third line.
    int line;
    const char* typed;  // UTF-8
    std::vector<std::string> expected;
};

TEST(ScriptWindowsUi, AnEditedLineComesBackInTheFilesEncodingAndTheOthersAsTheyWere) {
    // The encoding is chosen line by line. In the first row the typed C3 A0 is stored as E0,
    // because its line is Latin-1. In the second, a stray E9 on another line must not make the
    // valid UTF-8 line count as Latin-1: the euro sign goes in as E2 82 AC, and the umlauts are
    // not encoded again. The mark belongs to the first line and survives an edit there.
    const std::vector<EditRow> rows{
        {"Latin-1: the line stays Latin-1", "caf\xE9\r\nna\xEFve\r\npara\xE2\x80\xA9sep\r\n", 1, " \xC3\xA0",
         {"caf\xE9", "na\xEFve \xE0", "para\xE2\x80\xA9sep"}},
        {"one bad byte elsewhere: the line is not encoded twice", "Gr\xC3\xB6\xC3\x9F" "e\r\ncaf\xE9\r\n", 0,
         " \xE2\x82\xAC", {"Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC", "caf\xE9"}},
        {"UTF-8: the mark and a U+2029 line stay", "\xEF\xBB\xBFhead\r\npara\xE2\x80\xA9sep\r\nlast\r\n", 3, "!",
         {"\xEF\xBB\xBFhead", "para\xE2\x80\xA9sep", "last!"}},
        {"the first line changed keeps the mark", "\xEF\xBB\xBFhead\r\nnext\r\n", 0, "er",
         {"\xEF\xBB\xBFheader", "next"}},
    };
    App();
    fixtures::TempFolder folder("ui-editor-edit");
    for (const auto& row : rows) {
        folder.write("file.txt", row.file);
        EXPECT_EQ(EditFile((folder.path() / "file.txt").string(), TypeAtEndOf(row.line, row.typed)), row.expected)
            << row.rule;
    }
}

TEST(ScriptWindowsUi, EditFileInTheWindowGivesTheVariableTheFilesBytes) {
    App();
    TickingPump ticking;
    fixtures::TempFolder folder("ui-editfile");
    folder.write("in.txt", "\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F" "e\r\npara\xE2\x80\xA9sep\r\nlast");
    QtRunnerWindow window(ticking.pump);
    window.setTextEditIni((folder.path() / "ScriptVorlane.ini").string());
    ScriptRunner runner(TRunnerCommandLine({(folder.path() / "job.ftp").string()}), window, RunScriptLines, ticking.pump);
    runner.Starta.setEnabled(false);
    runner.Log.LogPath = (folder.path() / "job.History.txt").string();
    // The script names the file without a folder, so it is looked up here.
    runner.LocalDirectory = folder.path().string();
    ticking.at(Millis(200), [] { TopLevel<TTextEdit>("TTextEdit")->GetOut->click(); });
    runner.ExecuteScript({"EDITFILE V in.txt"});
    // A value the script would not store, so a missing variable is told apart from an empty one.
    std::string stored = "<none>";
    for (const auto& entry : runner.Variables.TextVariables())
        if (entry.name == "V") stored = entry.value;
    // The mark and the U+2029 are kept, and each line ends in CR LF, including the last one, which
    // had no line end in the file.
    EXPECT_EQ(stored, "\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F" "e\r\npara\xE2\x80\xA9sep\r\nlast\r\n");
}

struct SaveFailureRow {
    const char* target;
    std::function<void(const std::filesystem::path&)> make;  // makes the file saved onto
    std::size_t sizeLimit;                                   // 0: none
    const char* reason;
    mode_t type;  // the node's kind, unchanged afterwards
};

// Save onto a device, a named pipe or a file the write fails on: the window says so at once and
// stays open with the text, and nothing on the disk changes.
TEST(ScriptWindowsUi, AFailedSaveSaysSoAndKeepsTheWindowWithItsText) {
    // Making the device node takes the privilege for mknod, so the test needs a user who has it.
    // Opening a pipe for writing waits for a reader, so a save that did not check the kind of file
    // first would hang here. In the last row the text has 20000 bytes against a limit of 4096, so
    // the write fails after it has begun.
    const std::vector<SaveFailureRow> rows{
        // The numbers of /dev/full, made in the test's folder.
        {"full device.txt", [](const auto& path) { ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0); }, 0,
         "it is not a regular file", S_IFCHR},
        {"pipe without a reader.txt", [](const auto& path) { ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); }, 0,
         "it is not a regular file", S_IFIFO},
        {"write fails part way.txt", [](const auto& path) { fixtures::WriteFileBytes(path, "old"); }, 4096,
         "File too large", S_IFREG},
    };
    App();
    fixtures::TempFolder folder("ui-editor-save");
    const std::string text(20000, 'x');
    for (const SaveFailureRow& row : rows) {
        const std::filesystem::path target = folder.path() / row.target;
        row.make(target);
        TickingPump ticking;
        QtRunnerWindow window(ticking.pump);
        window.setTextEditIni((folder.path() / "ScriptVorlane.ini").string());
        // Lives outside the timers because one sets it and a later one lifts it.
        std::unique_ptr<fixtures::FileSizeLimit> limit;
        QString message;
        bool openWithText = false;
        // The steps are click Save at 200 ms, accept the dialog at 300, read the error at 400 and
        // close the editor at 500. All are armed before editText is called, and the gaps of one
        // tick let each window appear before the next step looks for it.
        ticking.at(Millis(200), [] { TopLevel<TTextEdit>("TTextEdit")->SpeedButton1->click(); });
        ticking.at(Millis(300), [&] {
            auto* dialog = TopLevel<QFileDialog>("SaveDialog1");
            ASSERT_NE(dialog, nullptr) << row.target;
            dialog->setOption(QFileDialog::DontConfirmOverwrite);  // the user said Yes to replacing it
            dialog->selectFile(QString::fromStdString(target.string()));
            // Set at the last moment and lifted first thing in the next step, so that the limit
            // covers the save and little else; it could also hit other files the process writes.
            if (row.sizeLimit) limit = std::make_unique<fixtures::FileSizeLimit>(row.sizeLimit);
            // QFileDialog declares accept() protected while QDialog has it public. The call
            // through the base is virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept();
        });
        ticking.at(Millis(400), [&] {
            limit.reset();
            // Without a box the message stays empty and the comparison below fails for this row,
            // and the later step still closes the editor.
            if (auto* box = TopLevel<QMessageBox>("FileError")) {
                message = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        ticking.at(Millis(500), [&] {
            auto* editor = TopLevel<TTextEdit>("TTextEdit");
            ASSERT_NE(editor, nullptr) << row.target;
            openWithText = editor->RichEdit1->toPlainText() == QString::fromStdString(text);
            editor->GetOut->click();
        });
        TextEditSession session;
        session.lines = {text};
        EXPECT_EQ(window.editText(session), session.lines) << row.target;
        EXPECT_EQ(message.toStdString(), "Cannot save \"" + target.string() + "\": " + row.reason) << row.target;
        EXPECT_TRUE(openWithText) << row.target;
        struct stat info{};
        // lstat does not follow links, so it sees the node itself: a save that put a regular file
        // in place of the device or pipe would show up as a changed type.
        ASSERT_EQ(lstat(target.c_str(), &info), 0) << row.target;
        EXPECT_EQ(info.st_mode & S_IFMT, row.type) << row.target;
        if (row.type == S_IFREG) EXPECT_EQ(fixtures::ReadFileBytes(target), "old") << "the old file stays whole";
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << "a temporary file is left";
    }
}

// Save writes the lines with CR LF; through a link it writes the file the link leads to.
TEST(ScriptWindowsUi, SaveWritesTheLinesWhereALinkLeads) {
    App();
    fixtures::TempFolder folder("ui-editor-save");
    folder.write("real.txt", "old");
    // The target is relative, so it is resolved from the link's own folder. A save that renamed a
    // new file over the chosen path would replace the link, which the last check rules out.
    std::filesystem::create_symlink("real.txt", folder.file("link.txt"));
    TickingPump ticking;
    QtRunnerWindow window(ticking.pump);
    window.setTextEditIni((folder.path() / "ScriptVorlane.ini").string());
    // Starts as false, so the check also fails if the timer did not get to look.
    bool noMessage = false;
    ticking.at(Millis(200), [] { TopLevel<TTextEdit>("TTextEdit")->SpeedButton1->click(); });
    ticking.at(Millis(300), [&] {
        auto* dialog = TopLevel<QFileDialog>("SaveDialog1");
        ASSERT_NE(dialog, nullptr);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->selectFile(QString::fromStdString(folder.file("link.txt").string()));
        static_cast<QDialog*>(dialog)->accept();
    });
    ticking.at(Millis(400), [&] {
        noMessage = TopLevel<QMessageBox>("FileError") == nullptr;
        TopLevel<TTextEdit>("TTextEdit")->GetOut->click();
    });
    TextEditSession session;
    session.lines = {"one", "two"};
    EXPECT_EQ(window.editText(session), session.lines);
    EXPECT_TRUE(noMessage);
    EXPECT_EQ(folder.read("real.txt"), "one\r\ntwo\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.txt")));
}

TEST(ScriptWindowsUi, ErrorBoxWaitsForItsOkButton) {
    App();
    TickingPump ticking;
    QtRunnerWindow window(ticking.pump);
    QString text;
    ticking.at(Millis(200), [&] {
        auto* box = TopLevel<QMessageBox>("ErrorBox");
        ASSERT_NE(box, nullptr);
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    window.showErrorBox("Wrong Dial-up setting: Nowhere does not exists!");
    EXPECT_EQ(text, "Wrong Dial-up setting: Nowhere does not exists!");
}

struct InterruptRow {
    const char* window;
    // Opens the window and checks what it gave; `ticking` plays the user meanwhile.
    std::function<void(QtRunnerWindow& window, TickingPump& ticking)> open;
};

TEST(ScriptWindowsUi, AnInterruptedRunClosesEveryModalWindowAsItsCancelWould) {
    const std::vector<InterruptRow> rows{
        {"a message box", [](QtRunnerWindow& window, TickingPump&) { window.showMessage("Waiting", "job.ftp"); }},
        {"the error box", [](QtRunnerWindow& window, TickingPump&) { window.showErrorBox("Wrong Dial-up setting"); }},
        {"the input box, with an empty text",
         [](QtRunnerWindow& window, TickingPump&) { EXPECT_EQ(window.inputText("Please provide...", "Which?"), ""); }},
        {"the password prompt, with Cancel",
         [](QtRunnerWindow& window, TickingPump&) {
             // The name is passed by reference and could be changed by the prompt; Cancel must
             // leave it as it was.
             std::string user = "anna", password;
             EXPECT_EQ(window.askPassword(user, password), RunnerView::PasswordAnswer::Cancel);
             EXPECT_EQ(user, "anna");
         }},
        {"the text editor, with its text",
         [](QtRunnerWindow& window, TickingPump&) {
             TextEditSession session;
             session.lines = {"kept"};
             EXPECT_EQ(window.editText(session), session.lines);
         }},
        {"the text editor's open dialog, and the editor",
         [](QtRunnerWindow& window, TickingPump& ticking) {
             bool dialogShown = false;
             // Two modal windows are nested here: the open dialog runs inside the editor's click.
             // The interruption has to end the inner wait and then the outer one, and the editor
             // still returns its lines.
             ticking.at(Millis(200), [] { TopLevel<TTextEdit>("TTextEdit")->SpeedButton2->click(); });
             ticking.at(Millis(300), [&] { dialogShown = TopLevel<QFileDialog>("OpenDialog1") != nullptr; });
             TextEditSession session;
             session.lines = {"kept"};
             EXPECT_EQ(window.editText(session), session.lines);
             EXPECT_TRUE(dialogShown);
         }},
    };
    App();
    fixtures::TempFolder folder("ui-interrupt");
    for (const InterruptRow& row : rows) {
        TickingPump ticking;
        QtRunnerWindow window(ticking.pump);
        window.setTextEditIni((folder.path() / "ScriptVorlane.ini").string());
        bool interrupted = false;
        // The predicate is asked while a modal window waits. It turns true at 500 ms, after the
        // 200 and 300 ms steps of the nested row, so each window is open by then.
        window.endWaitsWhen([&] { return interrupted; });
        ticking.at(Millis(500), [&] { interrupted = true; });
        // Keeps a failure from hanging the test program: a window that ignores the interruption is
        // reported and closed after 60000 ms, which is about 600 passes. Closing in a loop also
        // deals with nested windows, the innermost first.
        ticking.at(Millis(60000), [&] {
            ADD_FAILURE() << row.window << ": still open a minute after the interruption";
            while (QWidget* open = QApplication::activeModalWidget()) open->close();
        });
        row.open(window, ticking);
        // A window that closed by itself would also get this far, so the flag shows that it really
        // was the interruption that ended the wait.
        EXPECT_TRUE(interrupted) << row.window << ": closed before the interruption";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << row.window;
    }
}

TEST(ScriptWindowsUi, DialUpWindowShowsStatusAndCancels) {
    App();
    fixtures::TempFolder folder("ui-dialup");
    TfrmDialUpWindow window(folder.path().string());
    bool cancelled = false;
    window.showDialling("Connecting to Provider...", [&] { cancelled = true; });
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Connecting to Provider...");
    EXPECT_FALSE(window.DialAnimation->isVisible()) << "no animation file, no animation";
    window.setStatus("Dialling Provider...");
    EXPECT_EQ(window.lblStatus->text(), "Dialling Provider...");
    EXPECT_EQ(window.btnCancel->text(), "&Cancel");
    // The click runs the callback given to showDialling and hides the window as well; the caller
    // does not have to close it.
    window.btnCancel->click();
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace runner
