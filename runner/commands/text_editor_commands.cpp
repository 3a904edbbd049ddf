// "EDITTEXT" and "EDITFILE": the user edits a text, or a file's lines, in the modal text editor
// and the edited text goes into a variable. The file itself is not saved by the command.
#include "runner/commands/command_groups.h"
#include "runner/commands/local_command_support.h"
#include "runner/local/text_edit.h"
#include "runner/run/script_runner.h"
#include "runner/script/arguments.h"

namespace runner {

namespace {

void Edit(CommandContext& context, const std::string& name, const TextEditSession& session) {
    const auto lines = context.runner.view().editText(session);
    context.variables.SetTextVariable(name, JoinEditedLines(lines));
}

void EditText(CommandContext& context) {
    const auto [name, text] = SplitArguments(context.marked, 9);
    Edit(context, name, PrepareTextEdit(text, {}));
}

void EditFile(CommandContext& context) {
    const auto arguments = LocalArguments(context, 9, LocalPaths::Second);
    if (!arguments) return;
    const auto& [name, file] = *arguments;
    Edit(context, name, PrepareTextEdit(std::nullopt, QualifyLocalPath(context, file)));
}

}  // namespace

const CommandBody EditTextBody = EditText;
const CommandBody EditFileBody = EditFile;

}  // namespace runner
