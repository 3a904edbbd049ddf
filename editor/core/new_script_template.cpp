/*
 * Supplies the starting text of a new script, which ScriptEditor::newFromTemplate hands to the
 * pane. The entries carry no line endings, and the last one is empty, so the text ends with a
 * blank line. Lines that begin with ";" are comments, which leaves the settings, Dial, connect,
 * disconnect and Hangup as the active lines.
 */
#include "editor/core/new_script_template.h"

namespace editor {

const std::vector<std::string>& NewScriptTemplate() {
    // Built once and shared by reference, so a caller that wants to alter the lines needs its own
    // copy. Raw literals let quotes and backslashes stand as typed, but a closing parenthesis
    // directly followed by a double quote would end one early.
    static const std::vector<std::string> lines = {
        R"(; ******* First provide the Login information...)",
        "",
        R"(DialEntry="")",
        R"(DialLoginUser="")",
        R"(DialLoginPassword="")",
        R"(Host="")",
        R"(Port=21)",
        R"(User="anonymous")",
        R"(Password="")",
        R"(; Proxy="")",
        R"(; ProxyPort=21)",
        "",
        R"(; ******* Timeout in seconds...)",
        R"(Timeout=60)",
        "",
        R"(; ******* ...Dial up if not already connected to the Internet...)",
        R"(Dial)",
        "",
        R"(; *******  ...and then connect to FTP host...)",
        R"(connect)",
        "",
        R"(; *******  Command sequence...)",
        R"(; *******  REMEMBER: USE BINARY AND/OR ASCII depending on filetypes...)",
        R"(; An example sequence:)",
        R"(;    remote-cd  "/ftp/pub")",
        R"(;    ascii)",
        R"(;    send "c:\program files\xxx.dat"  "xxxnew.dat")",
        R"(;    binary)",
        R"(;    get "xxx.dat" "c:\program files\xxx.dat")",
        R"(;    chmod 755  "xxxnew.dat")",
        R"(;    remote-delete "xxx.dat")",
        R"(;    remote-rename "xxxnew.dat" "xxx.dat")",
        R"(;    if local-exists("c:\program files\myfile.doc") then)",
        R"(;       local-delete "c:\program files\myfile.doc")",
        R"(;    endif)",
        R"(;    if remote-exists("/ftp/pub/myfile.doc") then)",
        R"(;       get "/ftp/pub/myfile.doc" "c:\program files\myfile.doc")",
        R"(;       remote-delete "/ftp/pub/myfile.doc")",
        R"(;    endif)",
        "",
        R"(; *******  Afterwards, disconnect from host!)",
        R"(disconnect)",
        "",
        R"(; *******  At last, Hangup Internet connection!)",
        R"(Hangup)",
        "",
    };
    return lines;
}

}  // namespace editor
