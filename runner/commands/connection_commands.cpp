// The connection settings ("HOST=" ... "SERVERTYPE="), "CONNECT" and "DISCONNECT". A setting
// goes into the FTP client at once and, except "TRANSTIMEOUT=" and "SERVERTYPE=", into the text
// variable of its name, from which "CONNECT" reads the settings back.
#include "ftpclient/listing/server_type_names.h"
#include "platform/text.h"
#include "runner/commands/command_groups.h"
#include "runner/commands/ftp_command_support.h"
#include "runner/run/host_resolves.h"
#include "runner/run/log_text.h"
#include "runner/run/script_runner.h"
#include "runner/script/arguments.h"

namespace runner {

namespace {

using ftpclient::ServerTypeOfName;
using ftpclient::TFtpServerType;

// The value of a "KEYWORD=" line from its 1-based position, and the variable of that name (a
// listed name in it stays a listed name there).
std::string Setting(CommandContext& context, std::size_t position, std::string_view variable) {
    // The position counts from 1, so it is the keyword's length plus one: "HOST=" has five
    // characters and its value starts at 6, "PROXYPORT=" has ten and its value starts at 11.
    const MarkedLine value = UnquoteValue(context.marked, position);
    context.variables.SetMarkedVariable(variable, value);
    return value.text();
}

void Host(CommandContext& context) { context.session.FTP->Host = Setting(context, 6, "HOST"); }

void User(CommandContext& context) { context.session.FTP->UserID = Setting(context, 6, "USER"); }

void Password(CommandContext& context) { context.session.FTP->Password = Setting(context, 10, "PASSWORD"); }

// The variable keeps the text as written while the client gets the number: "PORT=abc" leaves "abc"
// in PORT and 21 in the client. CONNECT converts the text again by the same rule.
void Port(CommandContext& context) { context.session.FTP->Port = PortSetting(Setting(context, 6, "PORT")); }

void Proxy(CommandContext& context) { context.session.FTP->Proxy = Setting(context, 7, "PROXY"); }

void ProxyPort(CommandContext& context) {
    context.session.FTP->ProxyPort = PortSetting(Setting(context, 11, "PROXYPORT"));
}

void Timeout(CommandContext& context) {
    // "TIMEOUT=30" gives 30000 ms, "TIMEOUT=1500" gives 1500 ms, and text that is no number gives
    // 60000 ms.
    context.session.FTP->Timeout = TimeoutRuleMs(Setting(context, 9, "TIMEOUT"), 60000);
}

void TransTimeout(CommandContext& context) {
    // The value lives in the session, so CONNECT, which rereads the variables, leaves it as it is.
    context.session.TransferTimeoutMs = TimeoutRuleMs(UnquoteValue(context.marked, 14).text(), 60000);
}

void ServerType(CommandContext& context) {
    TFtpServerType type = ServerTypeOfName(SplitArguments(context.marked, 12).first);
    context.session.FTP->ServerType = type;
    // HP 3000 servers get '@' as the session's wildcard; DISCONNECT puts '*' back.
    if (type == TFtpServerType::fstHp3000) context.session.WildcardChar = '@';
}

// A port number the socket cannot carry would connect somewhere else.
void CheckPort(int port, const char* what) {
    // PortSetting lets any number through, so the range is tested here. Cut to 16 bits, 65557
    // would become port 21.
    if (port < 1 || port > 65535) throw platform::Exception(std::string("Invalid ") + what + ": " + std::to_string(port));
}

// What the variables hold now replaces what the setting commands put into the client. A failure at
// any step becomes a log line and LastSuccess false, and the script goes on.
void Connect(CommandContext& context) {
    ftpclient::TNMFTP& ftp = *context.session.FTP;
    const TScriptVariables& variables = context.variables;
    try {
        ftp.Host = variables.GetTextVariable("HOST");
        ftp.UserID = variables.GetTextVariable("USER");
        ftp.Password = variables.GetTextVariable("PASSWORD");
        ftp.Port = PortSetting(variables.GetTextVariable("PORT"));
        ftp.Timeout = TimeoutRuleMs(variables.GetTextVariable("TIMEOUT"), 60000);
        ftp.Proxy = variables.GetTextVariable("PROXY");
        ftp.ProxyPort = PortSetting(variables.GetTextVariable("PROXYPORT"));
        // A proxy of blanks counts as none. With a proxy, only its own port is checked, and the
        // host name is not looked up here.
        if (platform::Trim(ftp.Proxy).empty()) {
            CheckPort(ftp.Port, "port");
            if (!HostResolves(context.session, ftp.Host)) throw platform::Exception("Unable to find host: " + ftp.Host);
        } else {
            CheckPort(ftp.ProxyPort, "proxy port");
        }
        ftp.Connect();
        // This must come before the folder is stored: StoreCurrentRemoteDir turns LastSuccess
        // false if the connection is lost on the way, and a later true would hide that.
        context.state.LastSuccess = true;
        StoreCurrentRemoteDir(context.session, context.variables);
    } catch (const std::exception& error) {
        context.state.LastSuccess = false;
        context.log.WriteLog("   ---> Unable to Connect. Message: " + LogText(error.what()));
    }
}

void Disconnect(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    runner.Holdup.setEnabled(true);
    // Without a connection the command ends here, leaving server type, proxy and wildcard as set.
    // Each return has to switch Holdup off again.
    if (!RequireFtpConnection(context.session)) {
        runner.Holdup.setEnabled(false);
        return;
    }
    ftpclient::TNMFTP& ftp = *context.session.FTP;
    context.state.QuietDisconnect = true;
    try {
        ftp.Disconnect();
        context.state.LastSuccess = true;
    } catch (const std::exception&) {
        // The error is swallowed so that the resets below run after a failed disconnect too.
        context.state.LastSuccess = false;
    }
    context.state.QuietDisconnect = false;
    // The server type has no variable, so a script must give "SERVERTYPE=" again before the next
    // CONNECT. PROXY and PROXYPORT keep their text, and CONNECT reads them back.
    ftp.ServerType = TFtpServerType::fstAuto;
    ftp.Proxy.clear();
    ftp.ProxyPort = 21;
    context.session.WildcardChar = '*';
    runner.Holdup.setEnabled(false);
}

}  // namespace

const CommandBody HostBody = Host;
const CommandBody UserBody = User;
const CommandBody PasswordBody = Password;
const CommandBody PortBody = Port;
const CommandBody ProxyBody = Proxy;
const CommandBody ProxyPortBody = ProxyPort;
const CommandBody TimeoutBody = Timeout;
const CommandBody TransTimeoutBody = TransTimeout;
const CommandBody ServerTypeBody = ServerType;
const CommandBody ConnectBody = Connect;
const CommandBody DisconnectBody = Disconnect;

}  // namespace runner
