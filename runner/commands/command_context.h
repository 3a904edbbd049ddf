#pragma once
// What a command body gets: the parts of the run it works on (log, flags, FTP session,
// variables, mail, zip list, text files, windows, local folder), the runner itself for the bodies that drive
// the whole run, the run's working list, the line index (which only jumps and includes move)
// and the prepared line, with its outside text marked.
#include "runner/script/keywords.h"
#include "runner/script/marked_line.h"

#include <span>
#include <string>
#include <vector>

namespace runner {

class FtpSession;
class MailState;
class RunLog;
struct RunState;
class ScriptRunner;
class ScriptWindowSlots;
class TScriptVariables;
class TextFileSlots;
class ZipFileMasks;

struct CommandContext {
    ScriptRunner& runner;
    RunLog& log;
    RunState& state;
    FtpSession& session;
    TScriptVariables& variables;
    MailState& mail;
    ZipFileMasks& zipFiles;
    TextFileSlots& textFiles;
    ScriptWindowSlots& windows;
    std::string& localDirectory;
    std::vector<std::string>& lines;
    int& index;
    const std::string& line;
    TScriptCommand code;
    const MarkedLine& marked;
};

using CommandBody = void (*)(CommandContext&);

// The body of a code, or nullptr for codes whose lines are only echoed.
CommandBody FindCommandBody(TScriptCommand code);

}  // namespace runner
