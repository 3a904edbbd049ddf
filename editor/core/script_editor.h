#pragma once
// The rules of the editor's main window, without widgets: which script the text belongs to,
// whether it is modified, what the status bar, the lamp and the buttons show, and what opening,
// saving, Save As, new texts, deleting and starting a run do. The window forwards its commands
// here and shows `display()`; tests drive it with a plain text pane and scripted answers.
#include "editor/core/editor_folders.h"
#include "editor/core/runner_launch.h"
#include "editor/core/script_list.h"
#include "editor/core/script_text_file.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace editor {

// The editor pane as the rules see it: lines of UTF-8 text; an empty text has no lines.
class TextPane {
public:
    virtual ~TextPane() = default;
    virtual std::vector<std::string> lines() const = 0;
    virtual int lineCount() const = 0;
    // Replaces the text without counting as a change by the user. For each line given, the
    // pane's lines it became: the pane ends a line at U+2029 and a few characters more.
    virtual std::vector<std::vector<std::string>> setLines(const std::vector<std::string>& lines) = 0;
};

struct EditorDisplay {
    std::string scriptPath;     // status panel 0
    std::string state = "...";  // status panel 1: "...", "Changed!", or empty
    bool lamp = false;          // lit and blinking
    bool saveEnabled = false;
    bool scriptButtonsEnabled = false;  // delete, log, print, check, EXE, Send-To, run
};

// The window's dialogs; tests answer them directly.
struct EditorPrompts {
    std::function<bool(const std::string& question)> confirm;     // Yes/No box: true on Yes
    std::function<std::optional<std::string>()> chooseSaveAsPath;  // nothing when cancelled
};

enum class LogLookup { NothingSelected, Missing, Found };

class ScriptEditor {
public:
    ScriptEditor(EditorFolders folders, TextPane& pane, EditorPrompts prompts);

    const EditorFolders& folders() const { return folders_; }
    ScriptList& scriptList() { return list_; }
    const ScriptList& scriptList() const { return list_; }
    bool modified() const { return modified_; }
    const std::string& currentScript() const { return currentScript_; }
    const EditorDisplay& display() const { return display_; }

    // Called after every change of the display, the list (entries or selection) and after the
    // pane's text was replaced by a script or the template (the window colours it then).
    std::function<void()> onDisplayChanged;
    std::function<void()> onListChanged;
    std::function<void()> onTextReplaced;

    // The modified display: Modified, "Changed!", lamp lit, Save enabled.
    void showModified();
    // The window was shown: saved display, Save disabled.
    void windowShown();

    // The user selected list entry `index` (-1: none); the entry already selected is not reloaded.
    void selectScript(int index);
    // The list-change handler: saves a modified text after asking, loads the selected script.
    void listChange();
    // Re-reads the list and selects the current script in it.
    void reloadList();

    // False when the text is still unsaved because the Save As it led to was cancelled; the
    // command that asked then stops. A failed write raises platform::EInOutError and leaves the
    // text marked modified.
    [[nodiscard]] bool saveIfModified(bool ask);
    void save();
    // False when cancelled. An existing file under the name it writes is replaced only on Yes.
    bool saveAs();
    void newFromTemplate();
    void emptyDocument();
    void deleteSelected();
    // The question before the window closes; false when the window must stay.
    [[nodiscard]] bool closeQuery() { return saveIfModified(true); }
    // After the scripting wizard, however it was closed: an untitled, modified text.
    void wizardClosed();

    // Saves a modified text first; the command for the script the list selects then, nothing
    // when no script is selected.
    [[nodiscard]] std::optional<RunnerCommand> prepareRun();
    // The log of the selected script and whether it exists.
    [[nodiscard]] LogLookup findLog(std::string& logPath) const;

private:
    void saveScriptFile(const std::string& path);
    [[nodiscard]] std::optional<std::string> chooseSaveAsTarget();
    void keepCurrentScript();
    void showSaved(std::string state = "...");
    void rereadList();
    void selectCurrentScript();
    void loadScript(const std::string& path);
    void showNewText(const std::vector<std::string>& lines);
    void finishListChange();
    void notifyDisplay();
    void notifyList();

    EditorFolders folders_;
    TextPane& pane_;
    EditorPrompts prompts_;
    ScriptList list_;
    EditorDisplay display_;
    bool modified_ = false;
    std::string currentScript_;
    platform::EditedLines opened_;  // the opened script as read; nothing for a new text
    std::vector<std::vector<std::string>> shownAs_;  // the pane's lines each line of it became
    bool listChangeBusy_ = false;
};

}  // namespace editor
