/*
 * Gives the FTP commands their connection guard, the storing of the remote folder and tolerant
 * number conversions, where bad text yields a default instead of an error.
 */
#include "runner/commands/ftp_command_support.h"

#include "platform/text.h"
#include "runner/run/ftp_session.h"
#include "runner/script/conversions.h"
#include "runner/script/text_variables.h"

namespace runner {

bool RequireFtpConnection(FtpSession& session) {
    if (session.FTP->IsConnected()) return true;
    session.Log.WriteLog("   ---> Error: Not connected to a server!");
    session.State.LastSuccess = false;
    return false;
}

void StoreCurrentRemoteDir(FtpSession& session, TScriptVariables& variables) {
    // The folder name is the server's text.
    variables.SetOutsidePath("CurrentRemoteDir", session.FTP->RemoteCurrentDir());
    // Tested after the folder request, because that request itself can end the connection.
    if (!session.FTP->IsConnected()) session.State.LastSuccess = false;
}

int TimeoutRuleMs(std::string_view text, int fallbackMs) {
    std::optional<int> number = TryStrToInt(platform::Trim(text));
    if (!number) return fallbackMs;
    if (*number < 0) return 0;
    // 30 becomes 30000 and 999 becomes 999000, but 1000 stays 1000; 0 stays 0.
    return *number < 1000 ? *number * 1000 : *number;
}

// The range is not checked: "70000" comes back as 70000.
int PortSetting(std::string_view text) { return TryStrToInt(platform::Trim(text)).value_or(21); }

}  // namespace runner
