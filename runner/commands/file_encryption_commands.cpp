// "ENCRYPTPASSWORD", "ENCRYPTFILE" and "DECRYPTFILE". The files go through the program
// folder's numbrel32 tool: "/E" or "/D", "/I" + input, "/O" + output and "/K", each one
// argument, so no file name can turn into another option. The key travels on the tool's
// standard input, never on its command line. The tool's failure (wrong key, a changed file, no
// tool at all) is the command's failure.
#include "platform/cancel_signals.h"
#include "platform/program_folder.h"
#include "platform/program_output.h"
#include "platform/text.h"
#include "runner/commands/command_groups.h"
#include "runner/commands/local_command_support.h"
#include "runner/local/local_search.h"
#include "runner/run/ftp_session.h"
#include "runner/script/arguments.h"
#include "runner/script/file_names.h"
#include "runner/script/text_variables.h"

#include <exception>
#include <stdexcept>

namespace runner {

namespace {

void EncryptPassword(CommandContext& context) {
    context.variables.SetMarkedVariable("SCRAMBLEPASSWORD", UnquoteValue(context.marked, 16));
}

// A relative name belongs to the local folder, whatever folder the tool runs in.
std::string ToolPath(const CommandContext& context, const std::string& path) {
    const std::string systemPath = ToSystemPath(path);
    if (!systemPath.empty() && systemPath.front() == '/') return systemPath;
    return JoinLocalPath(context.localDirectory, systemPath);
}

std::string ToolFailure(const platform::ProgramOutput& result, const std::string& tool) {
    if (!result.started) return "Cannot start \"" + tool + "\"";
    const std::string firstLine = platform::Trim(result.output.substr(0, result.output.find('\n')));
    if (!firstLine.empty()) return firstLine;
    if (result.exitCode < 0) return "\"" + tool + "\" was ended by a signal";
    return "\"" + tool + "\" ended with exit code " + std::to_string(result.exitCode);
}

// Blocks without running the event pump until the tool has ended. A cancel signal to the runner
// alone is passed on as SIGTERM, which the tool answers by removing its temporary file.
void RunTool(CommandContext& context, const std::string& key, const std::string& file, bool encrypt) {
    const std::string tool = JoinLocalPath(platform::ProgramFolder(), "numbrel32");
    const std::string output = encrypt ? file + ".rc4" : ChangeFileExt(file, "");
    platform::ProgramRequest request;
    request.program = tool;
    request.arguments = {encrypt ? "/E" : "/D", "/I" + ToolPath(context, file), "/O" + ToolPath(context, output), "/K"};
    request.input = key;
    request.cancelled = platform::CancelSignalled;
    const platform::ProgramOutput result = platform::RunProgram(request);
    if (!result.started || result.exitCode != 0) throw std::runtime_error(ToolFailure(result, tool));
}

void CryptFile(CommandContext& context, bool encrypt) {
    context.state.LastSuccess = false;
    const std::string name = encrypt ? "ENCRYPTFILE" : "DECRYPTFILE";
    try {
        const std::string key = platform::Trim(context.variables.GetTextVariable("SCRAMBLEPASSWORD"));
        if (key.empty()) {
            context.log.WriteLog(std::string("   ---> Error: No password for the ") + (encrypt ? "encryption" : "Decryption") +
                            " has been defined ! ( see command: \"ENCRYPTPASSWORD\" )");
            return;
        }
        const auto argument = LocalPathArgument(context, 12);
        if (!argument) return;
        const std::string file = QualifyLocalPath(context, *argument);
        RunTool(context, key, file, encrypt);
        context.state.LastSuccess = true;
    } catch (const std::exception& error) {
        context.state.LastSuccess = false;
        context.log.WriteLog("   ---> Error: During " + name + ": " + error.what());
    }
}

void EncryptFile(CommandContext& context) { CryptFile(context, true); }
void DecryptFile(CommandContext& context) { CryptFile(context, false); }

}  // namespace

const CommandBody EncryptPasswordBody = EncryptPassword;
const CommandBody EncryptFileBody = EncryptFile;
const CommandBody DecryptFileBody = DecryptFile;

}  // namespace runner
