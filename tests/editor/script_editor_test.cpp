/*
 * Drives ScriptEditor through whole user actions such as open, change, save, delete, run and
 * close, on real files in a temporary folder. EditorRig connects the editor to a VectorPane, which
 * holds the text, and to prompts that answer from queues the test fills beforehand. A test plays
 * typing by setting pane.text and then calling showModified, since the assignment alone tells the
 * editor nothing. The results are read from the pane, the display state, the current script path
 * and the bytes on disk.
 */
#include "editor/core/script_editor.h"

#include "editor/core/new_script_template.h"
#include "fixtures/temp_folder.h"
#include "runner/script/scramble.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <filesystem>

namespace {

using editor::ScriptEditor;

// The text is a public member, so a test can change it behind the editor's back just as typing
// would, and read what the editor put there.
class VectorPane : public editor::TextPane {
public:
    std::vector<std::string> lines() const override { return text; }
    int lineCount() const override { return static_cast<int>(text.size()); }
    std::vector<std::vector<std::string>> setLines(const std::vector<std::string>& lines) override {
        text = lines;
        std::vector<std::vector<std::string>> shownAs;
        // Each line is reported as shown in one piece, so this pane never splits a line.
        for (const auto& line : lines) shownAs.push_back({line});
        return shownAs;
    }
    std::vector<std::string> text;
};

// An editor over a temporary program folder, with scripted answers to its questions.
struct EditorRig {
    fixtures::TempFolder program{"editor-core"};
    VectorPane pane;
    std::vector<std::string> questions;
    std::deque<bool> answers;
    std::deque<std::optional<std::string>> saveAsChoices;
    int saveAsShown = 0;
    // Declared last and so destroyed first, while the pane, the queues and the folder it works
    // with still exist.
    std::unique_ptr<ScriptEditor> editor;

    EditorRig() {
        editor::EditorPrompts prompts;
        // Both prompts capture this, so a rig must stay where it was built and cannot be copied or
        // moved.
        prompts.confirm = [this](const std::string& question) {
            questions.push_back(question);
            // A question the test did not expect fails it here, and the false below then avoids
            // reading from an empty queue.
            EXPECT_FALSE(answers.empty()) << "unexpected question: " << question;
            if (answers.empty()) return false;
            bool answer = answers.front();
            answers.pop_front();
            return answer;
        };
        prompts.chooseSaveAsPath = [this]() -> std::optional<std::string> {
            ++saveAsShown;
            // An empty queue counts as a cancelled dialog, the same as a queued nullopt, so tests
            // of a cancel need not prepare anything.
            if (saveAsChoices.empty()) return std::nullopt;
            auto choice = saveAsChoices.front();
            saveAsChoices.pop_front();
            return choice;
        };
        editor = std::make_unique<ScriptEditor>(
            editor::EditorFolders::InProgramFolder(program.path().string()), pane, std::move(prompts));
        // Part of the constructor, so that every test starts from the state the editor has once
        // its window is open.
        editor->windowShown();
    }
    std::filesystem::path script(const std::string& name) const { return program.path() / "Scripts" / name; }
    void writeScript(const std::string& name, const std::string& bytes) const {
        fixtures::WriteFileBytes(script(name), bytes);
    }
    std::string readScript(const std::string& name) const { return fixtures::ReadFileBytes(script(name)); }
    // Gives -1 for a name that is not in the list, so the result is only as fresh as the last
    // reload of the list.
    int indexOf(const std::string& name) const {
        const auto& names = editor->scriptList().names();
        auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? -1 : static_cast<int>(found - names.begin());
    }
    void open(const std::string& name) {
        // Tests write their files after the editor has started. The list must be read again before
        // indexOf can find the new name.
        editor->reloadList();
        editor->selectScript(indexOf(name));
    }
};

const std::string SavedQuestion = "The file has changed...\r\rDo you want to save the changed file?";

TEST(ScriptEditor, StartsWithAnEmptyScriptsFolder) {
    EditorRig rig;
    EXPECT_TRUE(std::filesystem::is_directory(rig.program.path() / "Scripts")) << "scripts_folder_created";
    const auto& display = rig.editor->display();
    EXPECT_TRUE(rig.editor->scriptList().names().empty());
    EXPECT_EQ(display.state, "...");
    EXPECT_FALSE(display.saveEnabled);
    EXPECT_FALSE(display.scriptButtonsEnabled);
    EXPECT_FALSE(display.lamp);
    EXPECT_EQ(rig.editor->currentScript(), "");
}

TEST(ScriptEditor, SelectingAScriptLoadsItWithPasswordsInClearText) {
    EditorRig rig;
    // In the file a password stands scrambled between two \xFF bytes; the pane must get the clear
    // value without them. The line break at the end of the file adds no empty third line.
    rig.writeScript("job.ftp", "Host=\"h\"\r\nPassword=\"\xFF" + runner::ScrambleText("pw") + "\xFF\"\r\n");
    int replaced = 0;
    // Set before the script is opened, so that the one load is counted.
    rig.editor->onTextReplaced = [&] { ++replaced; };
    rig.open("job.ftp");
    EXPECT_EQ(rig.pane.text, (std::vector<std::string>{"Host=\"h\"", "Password=\"pw\""}));
    EXPECT_EQ(rig.editor->currentScript(), rig.script("job.ftp").string());
    EXPECT_EQ(rig.editor->display().scriptPath, rig.script("job.ftp").string());
    EXPECT_EQ(rig.editor->scriptList().fileName(), rig.script("job.ftp").string()) << "list_selects_it_again";
    EXPECT_TRUE(rig.editor->display().scriptButtonsEnabled);
    EXPECT_FALSE(rig.editor->modified());
    EXPECT_EQ(replaced, 1) << "the_window_colours_the_text_once";

    // Selecting the same entry again must not load the file, which would throw away what was typed
    // since.
    rig.editor->selectScript(rig.editor->scriptList().selectedIndex());
    EXPECT_EQ(replaced, 1) << "selecting_the_selected_entry_does_not_reload";
}

TEST(ScriptEditor, SelectingWhileModifiedAsksFirst) {
    struct Row {
        const char* rule;
        bool answer;
        std::string firstFileAfter;
    };
    const std::vector<Row> rows = {
        {"yes_saves_the_changed_text", true, "changed\r\n"},
        {"no_discards_the_changes", false, "one\r\n"},
    };
    for (const auto& row : rows) {
        EditorRig rig;
        rig.writeScript("a.ftp", "one\r\n");
        rig.writeScript("b.ftp", "two\r\n");
        rig.open("a.ftp");
        rig.pane.text = {"changed"};
        rig.editor->showModified();
        // The single answer belongs to the save question. Yes writes the pane to a.ftp before
        // b.ftp replaces it, and No leaves a.ftp at "one"; in both cases the selection goes
        // through.
        rig.answers = {row.answer};
        rig.editor->selectScript(rig.indexOf("b.ftp"));
        EXPECT_EQ(rig.questions, std::vector<std::string>{SavedQuestion}) << row.rule;
        EXPECT_EQ(rig.readScript("a.ftp"), row.firstFileAfter) << row.rule;
        EXPECT_EQ(rig.pane.text, std::vector<std::string>{"two"}) << row.rule << ": the selected script is loaded";
        EXPECT_FALSE(rig.editor->modified()) << row.rule;
    }
}

TEST(ScriptEditor, ModifiedDisplayRules) {
    EditorRig rig;
    rig.writeScript("a.ftp", "one\r\n");
    rig.open("a.ftp");
    rig.editor->showModified();
    // A reference, so the checks after save() see the updated state without fetching it again.
    const auto& display = rig.editor->display();
    EXPECT_TRUE(rig.editor->modified());
    EXPECT_EQ(display.state, "Changed!");
    EXPECT_TRUE(display.lamp);
    EXPECT_TRUE(display.saveEnabled);

    rig.pane.text = {"one", "two"};
    rig.editor->save();
    EXPECT_EQ(rig.readScript("a.ftp"), "one\r\ntwo\r\n") << "save_writes_without_asking";
    EXPECT_TRUE(rig.questions.empty());
    EXPECT_FALSE(rig.editor->modified());
    EXPECT_EQ(display.state, "...");
    EXPECT_FALSE(display.lamp);
    EXPECT_FALSE(display.saveEnabled);
    EXPECT_EQ(rig.editor->scriptList().fileName(), rig.script("a.ftp").string()) << "list_selects_the_script";
}

TEST(ScriptEditor, SaveOfAnUnmodifiedScriptDoesNotTouchTheFile) {
    EditorRig rig;
    rig.writeScript("a.ftp", "one\r\n");
    rig.open("a.ftp");
    // The file now differs from the pane, which makes a needless write visible: it would put "one"
    // back.
    rig.writeScript("a.ftp", "changed elsewhere\r\n");
    rig.editor->save();
    EXPECT_EQ(rig.readScript("a.ftp"), "changed elsewhere\r\n");
}

TEST(ScriptEditor, SaveOfAModifiedUntitledTextGoesThroughSaveAs) {
    EditorRig rig;
    // Leaves the text without a path, which is what sends the later save() to the Save As dialog.
    rig.editor->emptyDocument();
    rig.pane.text = {"connect"};
    rig.editor->showModified();
    // The chosen name has a blank and no extension; the file, the current script and the list must
    // all use the corrected name, new_one.ftp.
    rig.saveAsChoices = {rig.script("new one").string()};
    rig.editor->save();
    EXPECT_TRUE(rig.questions.empty()) << "no_question_first";
    EXPECT_EQ(rig.saveAsShown, 1);
    EXPECT_EQ(rig.readScript("new_one.ftp"), "connect\r\n");
    EXPECT_EQ(rig.editor->currentScript(), rig.script("new_one.ftp").string());
    EXPECT_EQ(rig.editor->scriptList().fileName(), rig.script("new_one.ftp").string());
}

TEST(ScriptEditor, SaveAsNames) {
    struct Row {
        const char* rule;
        std::string folder;
        std::string chosen;
        std::string written;
    };
    const std::vector<Row> rows = {
        {"blanks_of_the_name_become_underscores_folder_keeps_its_blank", "my folder", "my script.ftp",
         "my folder/my_script.ftp"},
        {"name_without_extension_gets_ftp", "plain", "job", "plain/job.ftp"},
        {"other_extension_kept", "plain", "job.txt", "plain/job.txt"},
    };
    for (const auto& row : rows) {
        EditorRig rig;
        const auto folder = rig.program.path() / row.folder;
        std::filesystem::create_directories(folder);
        // showModified is not called: unlike save(), saveAs() writes a text that is not marked as
        // changed.
        rig.pane.text = {"a"};
        rig.saveAsChoices = {(folder / row.chosen).string()};
        rig.editor->saveAs();
        const auto expected = rig.program.path() / row.written;
        EXPECT_EQ(fixtures::ReadFileBytes(expected), "a\r\n") << row.rule;
        EXPECT_EQ(rig.editor->currentScript(), expected.string()) << row.rule;
        // The list has to follow into the new folder, or it could not show the script that is now
        // open.
        EXPECT_EQ(rig.editor->scriptList().folder(), folder.string()) << row.rule << ": list moves to the folder";
        EXPECT_FALSE(rig.editor->display().saveEnabled) << row.rule;
    }
}

TEST(ScriptEditor, CancelledSaveAsWritesNothing) {
    EditorRig rig;
    rig.pane.text = {"a"};
    rig.editor->showModified();
    // No choice is queued, so the dialog counts as cancelled and the text must stay marked as
    // changed.
    rig.editor->saveAs();
    EXPECT_EQ(rig.saveAsShown, 1);
    EXPECT_TRUE(rig.editor->modified()) << "started_directly_it_changes_nothing";
    EXPECT_TRUE(rig.editor->scriptList().names().empty());
}

TEST(ScriptEditor, NewScriptFromTheTemplate) {
    EditorRig rig;
    rig.editor->newFromTemplate();
    EXPECT_EQ(rig.pane.text, editor::NewScriptTemplate());
    ASSERT_EQ(rig.pane.text.size(), 46u);
    EXPECT_EQ(rig.pane.text[7], "User=\"anonymous\"");
    EXPECT_EQ(rig.pane.text.back(), "");
    EXPECT_TRUE(rig.editor->modified());
    EXPECT_EQ(rig.editor->display().state, "Changed!");
    EXPECT_EQ(rig.editor->currentScript(), "");

    // No showModified is needed here, because newFromTemplate already left the text marked. Index
    // 8 is the password line, right after the user line checked above.
    rig.pane.text[8] = "Password=\"topsecret\"";
    rig.saveAsChoices = {rig.script("t.ftp").string()};
    rig.editor->save();
    const std::string saved = rig.readScript("t.ftp");
    EXPECT_EQ(saved.substr(saved.size() - 10), "Hangup\r\n\r\n") << "last_line_empty";
    std::size_t lines = 0;
    // Steps two characters past each break found, so each is counted once. Every line ends with a
    // break, the empty last one too, so the 46 lines give 46 breaks.
    for (std::size_t at = 0; (at = saved.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 46u);
    EXPECT_EQ(saved.find("topsecret"), std::string::npos) << "password_stored_scrambled";
    EXPECT_NE(saved.find("Password=\"\xFF" + runner::ScrambleText("topsecret") + "\xFF\""), std::string::npos);
    // Scrambling applies to what is written and not to the pane, otherwise the user would see the
    // stored form after each save.
    EXPECT_EQ(rig.pane.text[8], "Password=\"topsecret\"") << "the_pane_keeps_the_clear_value";
}

TEST(ScriptEditor, EmptyDocument) {
    EditorRig rig;
    rig.writeScript("a.ftp", "one\r\n");
    rig.open("a.ftp");
    rig.editor->emptyDocument();
    EXPECT_TRUE(rig.pane.text.empty());
    EXPECT_EQ(rig.editor->currentScript(), "");
    EXPECT_FALSE(rig.editor->modified());
    // The state of an empty document is an empty text, not the "..." of an opened, unchanged
    // script.
    EXPECT_EQ(rig.editor->display().state, "");
    EXPECT_EQ(rig.editor->display().scriptPath, "");
    EXPECT_FALSE(rig.editor->display().saveEnabled);
}

TEST(ScriptEditor, DeleteTheSelectedScript) {
    EditorRig rig;
    rig.writeScript("job.ftp", "one\r\n");
    rig.open("job.ftp");

    rig.answers = {false};
    rig.editor->deleteSelected();
    EXPECT_EQ(rig.questions.back(), "Delete script: \"job.ftp\"?");
    EXPECT_TRUE(std::filesystem::exists(rig.script("job.ftp"))) << "no_keeps_the_file";

    rig.answers = {true};
    rig.editor->deleteSelected();
    EXPECT_FALSE(std::filesystem::exists(rig.script("job.ftp"))) << "yes_deletes";
    EXPECT_EQ(rig.pane.text, std::vector<std::string>{"one"}) << "text_stays_untitled";
    EXPECT_EQ(rig.editor->currentScript(), "");
    // The displayed path outlives the file, so it cannot tell whether a script is open;
    // currentScript() does, and it is empty here.
    EXPECT_EQ(rig.editor->display().scriptPath, rig.script("job.ftp").string()) << "status_keeps_the_old_path";

    const auto asked = rig.questions.size();
    // The queue of answers is empty by now, so a question would also fail in the confirm prompt.
    rig.editor->deleteSelected();
    EXPECT_EQ(rig.questions.size(), asked) << "second_delete_does_nothing";
}

TEST(ScriptEditor, DeletingAChangedScriptAsksAboutItsText) {
    struct Row {
        const char* rule;
        bool save;
        std::deque<std::optional<std::string>> saveAs;
        bool modifiedAfter;
        std::string currentAfter;
    };
    // Deleting takes away the file but not the changed text, so the editor then asks about that
    // text. The file is gone in all three rows, even when the Save As that follows is cancelled.
    const std::vector<Row> rows = {
        {"no_leaves_an_untitled_text", false, {}, false, ""},
        {"yes_saves_it_under_a_new_name", true, {"kept"}, false, "kept.ftp"},
        {"yes_then_cancel_keeps_it_marked_modified", true, {std::nullopt}, true, ""},
    };
    for (const auto& row : rows) {
        EditorRig rig;
        rig.writeScript("job.ftp", "one\r\n");
        rig.open("job.ftp");
        rig.pane.text = {"changed"};
        rig.editor->showModified();
        // The order matters: the first answer confirms the deletion, the second is for the save
        // question.
        rig.answers = {true, row.save};
        // A name becomes a full path in the Scripts folder; a nullopt is passed on as it is and
        // plays the cancel.
        for (const auto& name : row.saveAs) rig.saveAsChoices.push_back(name ? rig.script(*name).string() : name);
        rig.editor->deleteSelected();
        EXPECT_FALSE(std::filesystem::exists(rig.script("job.ftp"))) << row.rule;
        EXPECT_EQ(rig.questions, (std::vector<std::string>{"Delete script: \"job.ftp\"?", SavedQuestion})) << row.rule;
        EXPECT_EQ(rig.pane.text, std::vector<std::string>{"changed"}) << row.rule;
        EXPECT_EQ(rig.editor->modified(), row.modifiedAfter) << row.rule;
        EXPECT_EQ(rig.editor->currentScript(), row.currentAfter.empty() ? "" : rig.script(row.currentAfter).string())
            << row.rule;
    }
}

TEST(ScriptEditor, RunSavesFirstAndNamesTheSelectedScript) {
    EditorRig rig;
    rig.writeScript("my job.ftp", "one\r\n");
    rig.open("my job.ftp");
    rig.pane.text = {"two"};
    rig.editor->showModified();
    // prepareRun only returns the command, so the test can look at it without starting a program.
    // The changed text must be on disk by then, because the runner gets nothing but the path.
    const auto command = rig.editor->prepareRun();
    ASSERT_TRUE(command);
    EXPECT_EQ(rig.readScript("my job.ftp"), "two\r\n") << "saved_without_a_question";
    EXPECT_TRUE(rig.questions.empty());
    EXPECT_EQ(command->program, rig.program.path().string() + "/halcrest");
    EXPECT_EQ(command->arguments, std::vector<std::string>{rig.script("my job.ftp").string()})
        << "path_with_blanks_is_one_argument";
}

TEST(ScriptEditor, RunOfAnUntitledTextWhoseSaveAsWasCancelledStartsNothing) {
    EditorRig rig;
    rig.pane.text = {"a"};
    rig.editor->showModified();
    // The save before the run leads to Save As, where the empty queue cancels. With no file there
    // is no path to hand over, so no command comes back.
    EXPECT_EQ(rig.editor->prepareRun(), std::nullopt);
    EXPECT_EQ(rig.saveAsShown, 1);
}

TEST(ScriptEditor, LogLookup) {
    EditorRig rig;
    std::string log;
    EXPECT_EQ(rig.editor->findLog(log), editor::LogLookup::NothingSelected);
    rig.writeScript("job.ftp", "one\r\n");
    rig.open("job.ftp");
    EXPECT_EQ(rig.editor->findLog(log), editor::LogLookup::Missing);
    // The path is filled in even when the log does not exist yet, so a caller can name the file it
    // looked for.
    EXPECT_EQ(log, rig.script("job.History.txt").string());
    rig.writeScript("job.History.txt", "log\r\n");
    EXPECT_EQ(rig.editor->findLog(log), editor::LogLookup::Found);
}

TEST(ScriptEditor, WizardLeavesAnUntitledModifiedText) {
    EditorRig rig;
    rig.writeScript("a.ftp", "one\r\n");
    rig.open("a.ftp");
    // The current path is dropped and the text marked as changed, so the next save asks for a name
    // and cannot overwrite a.ftp.
    rig.editor->wizardClosed();
    EXPECT_EQ(rig.editor->currentScript(), "");
    EXPECT_TRUE(rig.editor->modified());
    EXPECT_TRUE(rig.editor->display().saveEnabled);
    EXPECT_EQ(rig.editor->display().scriptPath, "");
}

// The UTF-8 byte-order mark, three bytes at the start of a file.
const std::string Mark = "\xEF\xBB\xBF";

// Scripts that a Windows editor saved with a byte-order mark open from the list without it and
// are saved with it again.
TEST(ScriptEditor, AByteOrderMarkStaysOutOfThePaneAndIsSavedAgain) {
    struct Row {
        const char* rule;
        std::string name;
        std::string fileBytes;
        std::vector<std::string> paneLines;
    };
    // Only a mark at the very start of the file is taken off. The second row has another one at
    // the start of its second line, which belongs to the text and must show up in the pane and in
    // the saved file.
    const std::vector<Row> rows = {
        {"script", "job.ftp", Mark + "HOST=127.0.0.1\r\n#INCLUDE part.ftp\r\n", {"HOST=127.0.0.1", "#INCLUDE part.ftp"}},
        {"include", "part.ftp", Mark + "USER=me\r\n" + Mark + "kept\r\n", {"USER=me", Mark + "kept"}},
    };
    for (const auto& row : rows) {
        EditorRig rig;
        rig.writeScript(row.name, row.fileBytes);
        rig.open(row.name);
        EXPECT_EQ(rig.pane.text, row.paneLines) << row.rule;
        EXPECT_TRUE(rig.editor->display().scriptButtonsEnabled) << row.rule;
        rig.pane.text.push_back("DISCONNECT");
        rig.editor->showModified();
        rig.editor->save();
        EXPECT_EQ(rig.readScript(row.name), row.fileBytes + "DISCONNECT\r\n") << row.rule << ": one mark, before the text";
    }
}

// The mark belongs to the text read from a file: Save As keeps it, a new text has none.
TEST(ScriptEditor, OnlyATextReadWithAByteOrderMarkIsSavedWithOne) {
    struct Row {
        const char* rule;
        std::function<void(ScriptEditor&)> makeText;
        std::string markBefore;
    };
    // The first row does nothing to the opened text, so the mark is kept. The others replace or
    // detach that text and must forget the mark, although it was read from job.ftp just before.
    const std::vector<Row> rows = {
        {"save_as_of_the_opened_script", [](ScriptEditor&) {}, Mark},
        {"template", [](ScriptEditor& e) { e.newFromTemplate(); }, ""},
        {"empty_document", [](ScriptEditor& e) { e.emptyDocument(); }, ""},
        {"wizard", [](ScriptEditor& e) { e.wizardClosed(); }, ""},
    };
    for (const auto& row : rows) {
        EditorRig rig;
        rig.writeScript("job.ftp", Mark + "HOST=127.0.0.1\r\n");
        rig.open("job.ftp");
        row.makeText(*rig.editor);
        rig.pane.text = {"CONNECT"};
        rig.saveAsChoices = {rig.script("other.ftp").string()};
        rig.editor->saveAs();
        EXPECT_EQ(rig.readScript("other.ftp"), row.markBefore + "CONNECT\r\n") << row.rule;
        // Save As writes only to the new path, so the script first opened keeps its bytes.
        EXPECT_EQ(rig.readScript("job.ftp"), Mark + "HOST=127.0.0.1\r\n") << row.rule;
    }
}

TEST(ScriptEditor, AFailedWriteKeepsTheTextMarkedModified) {
    EditorRig rig;
    rig.writeScript("a.ftp", "one\r\n");
    rig.writeScript("b.ftp", "two\r\n");
    rig.open("a.ftp");
    std::filesystem::remove(rig.script("a.ftp"));
    std::filesystem::create_directory(rig.script("a.ftp"));  // a folder in the way: the write fails
    rig.pane.text = {"precious"};
    rig.editor->showModified();
    rig.answers = {true};
    // Yes leads to a save that throws, and this must happen before b.ftp is loaded. In the other
    // order the pane would already hold "two" and the user's text would be lost.
    EXPECT_ANY_THROW(rig.editor->selectScript(rig.indexOf("b.ftp")));
    EXPECT_EQ(rig.pane.text, std::vector<std::string>{"precious"});
    EXPECT_TRUE(rig.editor->modified());
    EXPECT_EQ(rig.editor->display().state, "Changed!");
}

TEST(ScriptEditor, CloseAsksAboutAModifiedText) {
    EditorRig rig;
    rig.writeScript("a.ftp", "one\r\n");
    rig.open("a.ftp");
    rig.pane.text = {"changed"};
    rig.editor->showModified();
    rig.answers = {true};
    // True lets the window close. With the answer Yes the changed text has to be in the file by
    // the time it is returned.
    EXPECT_TRUE(rig.editor->closeQuery());
    EXPECT_EQ(rig.readScript("a.ftp"), "changed\r\n");
}

}  // namespace
