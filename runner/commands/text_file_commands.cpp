// The text-file commands: numbered output and input slots ("OUTPUTOPEN ", "OUTPUTAPPEND ",
// "OUTPUTWRITE ", "OUTPUTCLOSE ", "INPUTOPEN ", "INPUTREAD ", "INPUTCLOSE ") and whole texts
// ("SAVETOFILE ", "ADDTOFILE "). They log nothing of their own: LastSuccess is the result. A
// slot number that is no number escapes to the line loop; every file error only clears the flag.
// A listed name in a file's path must stay one name, or the file is not opened. A device or
// socket is never written as a text file: that refusal is told in the log.
#include "platform/fields.h"
#include "platform/regular_file.h"
#include "platform/text.h"
#include "runner/commands/command_groups.h"
#include "runner/commands/local_command_support.h"
#include "runner/local/text_file.h"
#include "runner/local/text_file_slots.h"
#include "runner/run/ftp_session.h"
#include "runner/script/arguments.h"
#include "runner/script/conversions.h"
#include "runner/script/text_variables.h"

#include <exception>
#include <memory>
#include <system_error>

namespace runner {

namespace {

struct SlotArguments {
    int slot;
    std::string second;
};

// Runs one file step; any failure of it only leaves LastSuccess cleared.
template <typename Step>
void Guarded(CommandContext& context, Step step) {
    try {
        context.state.LastSuccess = step();
    } catch (const std::exception&) {
        context.state.LastSuccess = false;
    }
}

// The slot number converts outside the guard: a number that is none escapes to the line loop.
template <typename Step>
void SlotCommand(CommandContext& context, std::size_t position, Step step) {
    context.state.LastSuccess = false;
    const auto [slot, second] = SplitArguments(context.marked, position);
    const SlotArguments arguments{StrToInt(slot), second};
    Guarded(context, [&] { return step(context, arguments); });
}

// Runs `open` of the text file `path`; a file that is no text file to write is named in the log.
template <typename Open>
void OpenToWrite(CommandContext& context, const std::string& path, Open open) {
    try {
        open();
    } catch (const std::system_error& error) {
        if (error.code() == std::errc::not_supported)
            context.log.WriteLog("   ---> Cannot write \"" + path + "\": " + platform::FileErrorReason(error.code()));
        throw;
    }
}

void OpenOutput(CommandContext& context, std::size_t position, bool append) {
    if (!LocalArguments(context, position, LocalPaths::Second)) return;
    SlotCommand(context, position, [append](CommandContext& context, const SlotArguments& a) {
        const std::string path = QualifyLocalPath(context, a.second);
        OpenToWrite(context, path, [&] { context.textFiles.OpenOutput(a.slot, path, append); });
        return true;
    });
}

void OutputOpen(CommandContext& context) { OpenOutput(context, 11, false); }
void OutputAppend(CommandContext& context) { OpenOutput(context, 13, true); }

void OutputWrite(CommandContext& context) {
    SlotCommand(context, 12, [](CommandContext& context, const SlotArguments& a) {
        context.textFiles.Write(a.slot, a.second);
        return true;
    });
}

void OutputClose(CommandContext& context) {
    SlotCommand(context, 12, [](CommandContext& context, const SlotArguments& a) {
        context.textFiles.CloseOutput(a.slot);
        return true;
    });
}

void InputOpen(CommandContext& context) {
    if (!LocalArguments(context, 10, LocalPaths::Second)) return;
    SlotCommand(context, 10, [](CommandContext& context, const SlotArguments& a) {
        context.textFiles.OpenInput(a.slot, QualifyLocalPath(context, a.second));
        return true;
    });
}

// At the end of the file the variable keeps its value.
void InputRead(CommandContext& context) {
    SlotCommand(context, 10, [](CommandContext& context, const SlotArguments& a) {
        std::string line;
        if (!context.textFiles.ReadLine(a.slot, line)) return false;
        context.variables.SetTextVariable(a.second, line);
        return true;
    });
}

void InputClose(CommandContext& context) {
    SlotCommand(context, 11, [](CommandContext& context, const SlotArguments& a) {
        context.textFiles.CloseInput(a.slot);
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
    context.state.LastSuccess = false;
    const auto arguments = LocalArguments(context, position, LocalPaths::First);
    if (!arguments) return;
    const std::string& name = arguments->first;
    const std::string& text = arguments->second;
    Guarded(context, [&] {
        const std::string path = QualifyLocalPath(context, name);
        std::unique_ptr<TextFileWriter> file;
        OpenToWrite(context, path, [&] {
            file = std::make_unique<TextFileWriter>(path, append, context.textFiles.readyWait());
        });
        file->Write(TextFileContent(text));
        file->Close();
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
