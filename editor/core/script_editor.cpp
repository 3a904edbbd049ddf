#include "editor/core/script_editor.h"

#include "editor/core/editor_messages.h"
#include "editor/core/new_script_template.h"
#include "editor/core/save_as_path.h"
#include "editor/core/script_text_file.h"

#include <unistd.h>

#include <filesystem>

namespace editor {

namespace {

const std::string& EnsuredScriptsFolder(const EditorFolders& folders) {
    EnsureScriptsFolder(folders);
    return folders.scriptsFolder;
}

}  // namespace

ScriptEditor::ScriptEditor(EditorFolders folders, TextPane& pane, EditorPrompts prompts)
    : folders_(std::move(folders)),
      pane_(pane),
      prompts_(std::move(prompts)),
      list_(EnsuredScriptsFolder(folders_)) {}

void ScriptEditor::notifyDisplay() {
    if (onDisplayChanged) onDisplayChanged();
}

void ScriptEditor::notifyList() {
    if (onListChanged) onListChanged();
}

void ScriptEditor::showModified() {
    modified_ = true;
    display_.state = "Changed!";
    display_.lamp = true;
    display_.saveEnabled = true;
    notifyDisplay();
}

void ScriptEditor::showSaved(std::string state) {
    modified_ = false;
    display_.state = std::move(state);
    display_.lamp = false;
    notifyDisplay();
}

void ScriptEditor::windowShown() {
    display_.saveEnabled = false;
    showSaved();
}

void ScriptEditor::selectScript(int index) {
    if (index == list_.selectedIndex()) return;
    list_.select(index);
    listChange();
}

// Re-reading clears the selection, which runs the list-change handler with nothing selected.
void ScriptEditor::rereadList() {
    list_.update();
    notifyList();
    listChange();
}

void ScriptEditor::selectCurrentScript() {
    listChangeBusy_ = true;
    list_.applyFilePath(currentScript_);
    listChangeBusy_ = false;
    notifyList();
}

void ScriptEditor::reloadList() {
    rereadList();
    selectCurrentScript();
}

void ScriptEditor::loadScript(const std::string& path) {
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) return;
    ScriptText text = LoadScriptText(path);
    shownAs_ = pane_.setLines(text.lines);
    opened_ = std::move(text.file);
    currentScript_ = path;
}

// A text that comes from no file: its lines are all new, and saved in UTF-8.
void ScriptEditor::showNewText(const std::vector<std::string>& lines) {
    pane_.setLines(lines);
    opened_ = platform::EditedLines();
    shownAs_.clear();
}

void ScriptEditor::finishListChange() {
    display_.scriptButtonsEnabled = pane_.lineCount() > 0;
    showSaved();
}

// The text could not be saved: it stays, marked modified, and the list shows its script again.
void ScriptEditor::keepCurrentScript() {
    display_.scriptButtonsEnabled = pane_.lineCount() > 0;
    notifyDisplay();
    list_.update();
    selectCurrentScript();
}

void ScriptEditor::listChange() {
    if (listChangeBusy_) return;
    bool saved = false;
    try {
        saved = saveIfModified(true);
    } catch (...) {
        keepCurrentScript();
        throw;
    }
    if (!saved) {
        keepCurrentScript();
        return;
    }
    const std::string path = list_.fileName();
    if (path.empty()) {
        finishListChange();
        return;
    }
    try {
        loadScript(path);
    } catch (...) {
        list_.update();
        selectCurrentScript();
        finishListChange();
        throw;
    }
    rereadList();
    selectCurrentScript();
    display_.saveEnabled = false;
    if (onTextReplaced) onTextReplaced();
    display_.scriptPath = list_.fileName();
    finishListChange();
}

// Lines the user left alone keep the bytes they were read with; changed ones are written in the
// script's encoding.
void ScriptEditor::saveScriptFile(const std::string& path) {
    SaveScriptText(path, opened_.handBack(shownAs_, pane_.lines()));
}

// A failed write or a cancelled Save As leaves the text marked modified, so it is asked about
// again rather than lost.
bool ScriptEditor::saveIfModified(bool ask) {
    if (modified_ && (!ask || prompts_.confirm(std::string(SaveChangedQuestion)))) {
        if (!currentScript_.empty()) saveScriptFile(currentScript_);
        else if (!saveAs()) return false;
    }
    showSaved();
    return true;
}

void ScriptEditor::save() {
    if (!saveIfModified(false)) return;
    showSaved();
    reloadList();
    display_.saveEnabled = false;
    notifyDisplay();
}

// The name is asked about as it will be written, blanks already replaced: the dialog itself
// only saw the name as typed. No brings the dialog back.
std::optional<std::string> ScriptEditor::chooseSaveAsTarget() {
    for (;;) {
        const std::optional<std::string> chosen = prompts_.chooseSaveAsPath();
        if (!chosen) return std::nullopt;
        std::string path = SaveAsPath(*chosen);
        std::error_code ignored;
        if (!std::filesystem::exists(path, ignored) || prompts_.confirm(ReplaceFileQuestion(path))) return path;
    }
}

bool ScriptEditor::saveAs() {
    const std::optional<std::string> path = chooseSaveAsTarget();
    if (!path) return false;
    saveScriptFile(*path);
    currentScript_ = *path;
    display_.saveEnabled = false;
    showSaved();
    reloadList();
    return true;
}

void ScriptEditor::newFromTemplate() {
    if (!saveIfModified(true)) return;
    rereadList();
    display_.scriptPath.clear();
    currentScript_.clear();
    showModified();
    showNewText(NewScriptTemplate());
    if (onTextReplaced) onTextReplaced();
}

void ScriptEditor::emptyDocument() {
    if (!saveIfModified(true)) return;
    rereadList();
    display_.scriptPath.clear();
    currentScript_.clear();
    display_.saveEnabled = false;
    showSaved("");
    showNewText({});
}

// A changed text outlives its file as an untitled text, still marked modified, so the list
// re-read asks whether to save it.
void ScriptEditor::deleteSelected() {
    const std::string path = list_.fileName();
    if (path.empty()) return;
    if (!prompts_.confirm(DeleteScriptQuestion(path))) return;
    if (unlink(path.c_str()) != 0) return;
    currentScript_.clear();
    rereadList();
}

void ScriptEditor::wizardClosed() {
    currentScript_.clear();
    opened_ = platform::EditedLines();
    shownAs_.clear();
    display_.saveEnabled = true;
    modified_ = true;
    display_.scriptPath.clear();
    notifyDisplay();
}

std::optional<RunnerCommand> ScriptEditor::prepareRun() {
    if (modified_) save();
    const std::string path = list_.fileName();
    if (path.empty()) return std::nullopt;
    return RunnerCommandFor(folders_.programFolder, path);
}

LogLookup ScriptEditor::findLog(std::string& logPath) const {
    const std::string script = list_.fileName();
    if (script.empty()) return LogLookup::NothingSelected;
    logPath = HistoryLogPath(script);
    std::error_code ignored;
    return std::filesystem::is_regular_file(logPath, ignored) ? LogLookup::Found : LogLookup::Missing;
}

}  // namespace editor
