// The text-file commands: numbered output and input slots ("OUTPUTOPEN ", "OUTPUTAPPEND ",
// "OUTPUTWRITE ", "OUTPUTCLOSE ", "INPUTOPEN ", "INPUTREAD ", "INPUTCLOSE ") and whole texts
// ("SAVETOFILE ", "ADDTOFILE "). They log nothing of their own: LastSuccess is the result. A
// slot number that is no number escapes to the line loop; every file error only clears the flag.
#include "platform/fields.h"
#include "platform/text.h"
#include "runner/commands/command_groups.h"
#include "runner/commands/local_command_support.h"
#include "runner/run/script_runner.h"
#include "runner/script/arguments.h"
#include "runner/script/conversions.h"

#include <exception>

namespace runner {

namespace {

struct SlotArguments {
    int slot;
    std::string second;
};

// Runs one file step; any failure of it only leaves LastSuccess cleared.
template <typename Step>
void Guarded(ScriptRunner& runner, Step step) {
    try {
        runner.State.LastSuccess = step();
    } catch (const std::exception&) {
        runner.State.LastSuccess = false;
    }
}

// The slot number converts outside the guard: a number that is none escapes to the line loop.
template <typename Step>
void SlotCommand(CommandContext& context, std::size_t position, Step step) {
    ScriptRunner& runner = context.runner;
    runner.State.LastSuccess = false;
    const auto [slot, second] = SplitArguments(ArgumentText(context.line, position));
    const SlotArguments arguments{StrToInt(slot), second};
    Guarded(runner, [&] { return step(runner, arguments); });
}

void OpenOutput(CommandContext& context, std::size_t position, bool append) {
    SlotCommand(context, position, [append](ScriptRunner& runner, const SlotArguments& a) {
        runner.TextFiles.OpenOutput(a.slot, QualifyLocalPath(runner, a.second), append);
        return true;
    });
}

void OutputOpen(CommandContext& context) { OpenOutput(context, 11, false); }
void OutputAppend(CommandContext& context) { OpenOutput(context, 13, true); }

void OutputWrite(CommandContext& context) {
    SlotCommand(context, 12, [](ScriptRunner& runner, const SlotArguments& a) {
        runner.TextFiles.Write(a.slot, a.second);
        return true;
    });
}

void OutputClose(CommandContext& context) {
    SlotCommand(context, 12, [](ScriptRunner& runner, const SlotArguments& a) {
        runner.TextFiles.CloseOutput(a.slot);
        return true;
    });
}

void InputOpen(CommandContext& context) {
    SlotCommand(context, 10, [](ScriptRunner& runner, const SlotArguments& a) {
        runner.TextFiles.OpenInput(a.slot, QualifyLocalPath(runner, a.second));
        return true;
    });
}

// At the end of the file the variable keeps its value.
void InputRead(CommandContext& context) {
    SlotCommand(context, 10, [](ScriptRunner& runner, const SlotArguments& a) {
        std::string line;
        if (!runner.TextFiles.ReadLine(a.slot, line)) return false;
        runner.Variables.SetTextVariable(a.second, line);
        return true;
    });
}

void InputClose(CommandContext& context) {
    SlotCommand(context, 11, [](ScriptRunner& runner, const SlotArguments& a) {
        runner.TextFiles.CloseInput(a.slot);
        return true;
    });
}

// The pieces between carriage returns, each trimmed, joined by line ends; the last one gets
// none, so a later "ADDTOFILE " continues that line.
std::string TextFileContent(const std::string& text) {
    std::string content;
    const int pieces = platform::FieldCount(text, '\r');
    for (int n = 1; n <= pieces; ++n) {
        content += platform::Trim(platform::GetField(n, text, '\r'));
        if (n < pieces) content += "\r\n";
    }
    return content;
}

void WriteWholeText(CommandContext& context, std::size_t position, bool append) {
    ScriptRunner& runner = context.runner;
    runner.State.LastSuccess = false;
    const auto arguments = SplitArguments(ArgumentText(context.line, position));
    const std::string& name = arguments.first;
    const std::string& text = arguments.second;
    Guarded(runner, [&] {
        TextFileWriter file(QualifyLocalPath(runner, name), append);
        file.Write(TextFileContent(text));
        file.Close();
        return true;
    });
}

void SaveToFile(CommandContext& context) { WriteWholeText(context, 11, false); }
void AddToFile(CommandContext& context) { WriteWholeText(context, 10, true); }

}  // namespace

const CommandBody OutputOpenBody = OutputOpen;
const CommandBody OutputAppendBody = OutputAppend;
const CommandBody OutputWriteBody = OutputWrite;
const CommandBody OutputCloseBody = OutputClose;
const CommandBody InputOpenBody = InputOpen;
const CommandBody InputReadBody = InputRead;
const CommandBody InputCloseBody = InputClose;
const CommandBody SaveToFileBody = SaveToFile;
const CommandBody AddToFileBody = AddToFile;

}  // namespace runner
