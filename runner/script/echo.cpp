/*
 * Builds the log text of a command line from its command code. Most lines are echoed whole after a
 * blank; in those with a secret the keyword stays and "<hidden>" takes the place of the secret.
 */
#include "runner/script/echo.h"

#include "runner/script/arguments.h"

namespace runner {

std::optional<std::string> EchoLine(TScriptCommand code, const std::string& line) {
    switch (code) {
        case cmdUnknown:
        case cmdIf:
        case cmdGoto:
            return std::nullopt;
        case cmdPassword: return " Password <hidden>";
        case cmdDialLoginPassword: return " DialLoginPassword <hidden>";
        case cmdRecvPassword: return " RecvPassword <hidden>";
        case cmdEncryptPassword: return " EncryptPassword <hidden>";
        // The keyword keeps the spelling of the line: 13 letters and a blank here, 11 and a blank
        // in the next case.
        case cmdProxyPassword: return " " + line.substr(0, 14) + "<hidden>";
        case cmdZipPassword: return " " + line.substr(0, 12) + "<hidden>";
        case cmdEncryptString:
        case cmdDecryptString: {
            // The arguments start after the 13-letter keyword; substr would throw on a shorter
            // line.
            std::string text = SplitArguments(line.substr(13)).first;
            return " " + line.substr(0, 13) + " " + text + " <hidden>";
        }
        default:
            return " " + line;
    }
}

// These must stay the codes whose echo above contains "<hidden>", so a code added to one switch
// belongs in the other too.
bool EchoHidesSecret(TScriptCommand code) {
    switch (code) {
        case cmdPassword:
        case cmdDialLoginPassword:
        case cmdRecvPassword:
        case cmdEncryptPassword:
        case cmdProxyPassword:
        case cmdZipPassword:
        case cmdEncryptString:
        case cmdDecryptString:
            return true;
        default:
            return false;
    }
}

}  // namespace runner
