/*
 * Supplies the script commands offered for insertion and builds the line for a chosen server type.
 * OpensServerTypeMenu recognises a line that holds just the server type assignment up to its
 * equals sign, and ServerTypeLine then completes such a line with a quoted name. Nothing here
 * keeps state or edits the text; the functions only return values.
 */
#include "editor/core/insert_templates.h"

#include "editor/core/script_quoting.h"
#include "editor/core/server_type_names.h"
#include "editor/core/text_tools.h"
#include "platform/text.h"

#include <algorithm>
#include <array>

namespace editor {

namespace {

// Trailing blanks belong to the templates.
constexpr std::array<std::string_view, 66> kCommandTemplates{
    "HOST=\"<ftp server name>\"",
    "USER=\"<your username>\"",
    "PASSWORD=\"<your password>\"",
    "TIMEOUT=\"60\"",
    "PROXY=\"<proxy IP or name>\"",
    "PROXYPORT=\"<your proxy's port>\"",
    "PORT=\"21\"",
    "SERVERTYPE=\"\"",
    "CONNECT",
    "DISCONNECT",
    "GET \"<remote>\"  \"<local>\"",
    "SEND \"<local>\" \"<remote>\"",
    "GETTREE \"<remote source>\" \"<local destination folder>\"",
    "SENDTREE \"<local folder and wildcards>\" \"<remote destination folder>\" ",
    "GETIFNEWER \"<remote>\"  \"<local>\"",
    "GETIFNEW \"<remote>\"  \"<local>\"",
    "GETIFOLDER \"<remote>\"  \"<local>\"",
    "SENDIFNEWER \"<local>\" \"<remote>\" ",
    "SENDIFOLDER \"<local>\" \"<remote>\" ",
    "INCREMENTAL-GET \"<remote>\"  \"<local>\"",
    "INCREMENTAL-SEND \"<local>\" \"<remote>\" ",
    "RESUME-GET \"<remote>\"  \"<local>\"",
    "RESUME-SEND \"<local>\" \"<remote>\" ",
    "APPEND-GET \"<remote>\"  \"<local>\"",
    "APPEND-SEND \"<local>\" \"<remote>\" ",
    "ALLPARAMS <any commands to do for all parameters>",
    "#INCLUDE \"<filename>\" ",
    "REMOTE-CD \"<remote directory>\"  ",
    "REMOTE-MD \"<remote directory>\" ",
    "REMOTE-DELETE \"<remote>\"  ",
    "REMOTE-RENAME \"<old filename>\"  \"<new filename>\"",
    "REMOTE-EXEC \"<remote>\"",
    "HOSTTZDIFF \"<timedifference. Remember: '-' if the server is ahead of you >\" ",
    "GENERATELOCALNAME \"<local>\"",
    "GENERATEREMOTENAME \"<remote>\"",
    "IF \"<condition>\" THEN",
    "WAITFORFILE \"<local>\"",
    "WAITSECONDS \"<seconds>\" ",
    "GOTO \"<label>\"",
    "LOCAL-COPY \"<source>\" \"<target>\"",
    "LOCAL-MD \"<local folder>\"",
    "LOCAL-CD \"<local folder>\"",
    "LOCAL-DELETE \"<local>\"",
    "LOCAL-RENAME \"<old filename>\"  \"<new filename>\"",
    "LOCAL-EXEC \"<local executable>\"",
    "LOCAL-EXECANDWAIT \"<local executable>\"",
    "DIALENTRY=\"<name of your dial entry>\"",
    "DIALLOGINUSER=\"<your username>\"",
    "DIALLOGINPASSWORD=\"<your password>\"",
    "DIAL",
    "HANGUP",
    "CHMOD \"<remote>\"  \"<attribute>\"",
    "ASCII",
    "BINARY",
    "IF REMOTE-EXISTS(\"<remote>\") THEN",
    "IF LOCAL-EXISTS(\"<local>\") THEN",
    "DOCOMMAND \"<valid remote FTP quote>\"",
    "ENDIF",
    "CHARVARIABLE \"<variable name>\"",
    "LET <variable>=\"<value/function>\"",
    "MESSAGE \"<Text>\"",
    "INPUT <variable> \"<Text>\"",
    "FORCELOWERON",
    "FORCELOWEROFF",
    "FORCEUPPERON",
    "FORCEUPPEROFF",
};

}  // namespace

// The span refers to a constant array of string literals, so it stays valid for the whole run. The
// array's declared size must follow its list: too few entries would leave empty templates at the
// end, and too many would not compile.
std::span<const std::string_view> CommandTemplates() { return kCommandTemplates; }

bool OpensServerTypeMenu(std::string_view caretLineBeforeKey) {
    // The comparison is exact after normalising, so a line that already has a quote or value
    // behind the "=" gives false.
    return RemoveBlanks(platform::UpperCase(caretLineBeforeKey)) == "SERVERTYPE=";
}

std::string ServerTypeLine(std::string_view caretLine, int serverTypeIndex) {
    const std::size_t equals = caretLine.find('=');
    // Keeps indentation and spelling up to the first "=" and drops any old value: `
    // ServerType="x"` becomes `  ServerType=` before the new name is added. A line without "=" is
    // discarded, leaving just the quoted name.
    std::string line(equals == std::string_view::npos ? std::string_view() : caretLine.substr(0, equals + 1));
    const auto names = ServerTypeNames();
    // An index of -1 selects the first name and one past the end selects the last. The name list
    // must not be empty, because the upper limit would then fall below the lower one.
    const auto index = static_cast<std::size_t>(std::clamp(serverTypeIndex, 0, static_cast<int>(names.size()) - 1));
    return line + QuotedArgument(names[index]);
}

}  // namespace editor
