#pragma once
// What the FTP command bodies share: the remote-command rule and the conversions of the
// connection settings.
#include <string>
#include <string_view>

namespace runner {

class FtpSession;
class TScriptVariables;

// With no FTP connection open: "   ---> Error: Not connected to a server!", LastSuccess false,
// and false for the caller, which then does nothing else.
[[nodiscard]] bool RequireFtpConnection(FtpSession& session);

// The server's current folder (PWD) into "CurrentRemoteDir". A server that fell silent on PWD
// has been given up: no connection is left, and LastSuccess turns false.
void StoreCurrentRemoteDir(FtpSession& session, TScriptVariables& variables);

// The time-out rule: below 1000 the number counts as seconds, from 1000 up as milliseconds;
// `fallbackMs` when the text is not a number, 0 (no limit) for a negative one.
[[nodiscard]] int TimeoutRuleMs(std::string_view text, int fallbackMs);

// A port setting: 21 when the text is not a number.
[[nodiscard]] int PortSetting(std::string_view text);

}  // namespace runner
