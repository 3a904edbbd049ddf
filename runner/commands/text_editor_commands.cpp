// "EDITTEXT" and "EDITFILE": the user edits a text, or a file's lines, in the modal text editor
// and the edited text goes into a variable. The file itself is not saved by the command. A text
// handed back as it was given keeps the origin of its bytes: a listed name stays a listed name.
#include "runner/commands/command_groups.h"
#include "runner/commands/local_command_support.h"
#include "runner/local/text_edit.h"
#include "runner/run/script_runner.h"
#include "runner/script/arguments.h"

namespace runner {

namespace {

// The lines joined as JoinEditedLines joins them; a line left as it was given keeps its marks.
MarkedLine EditedText(const std::vector<std::string>& lines, const MarkedLine& given) {
    MarkedLine text;
    for (const std::string& line : lines) {
        text.Replace(text.size(), 0, line == given.text() ? given : MarkedLine(line));
        text.Replace(text.size(), 0, MarkedLine("\r\n"));
    }
    return text;
}

void EditText(CommandContext& context) {
    const auto [name, text] = MarkedArguments(context, 9);
    const auto lines = context.runner.view().editText(PrepareTextEdit(text.text(), {}));
    context.variables.SetMarkedVariable(name.text(), EditedText(lines, text));
}

void EditFile(CommandContext& context) {
    const auto arguments = LocalArguments(context, 9, LocalPaths::Second);
    if (!arguments) return;
    const auto& [name, file] = *arguments;
    const auto lines = context.runner.view().editText(PrepareTextEdit(std::nullopt, QualifyLocalPath(context, file)));
    context.variables.SetTextVariable(name, JoinEditedLines(lines));
}

}  // namespace

const CommandBody EditTextBody = EditText;
const CommandBody EditFileBody = EditFile;

}  // namespace runner
