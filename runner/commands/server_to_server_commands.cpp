// "RECVHOST", "RECVUSER", "RECVPASSWORD", "RECVREMOTEPATH" and "RECVPORT" keep the destination
// of a server-to-server copy in text variables; "SENDSERVERTOSERVER" copies one file from the
// runner's own server to that destination through a hidden window with two FTP clients.
#include "runner/commands/command_groups.h"
#include "runner/run/script_runner.h"
#include "runner/script/arguments.h"
#include "runner/transfers/between_servers.h"

namespace runner {

namespace {

// The rest of the line after the keyword and its separator ("=" or a blank).
MarkedLine Value(const CommandContext& context, std::string_view keyword) {
    return UnquoteValue(context.marked, keyword.size() + 2);
}

// A listed name in the value stays a listed name in the variable.
void SetValue(CommandContext& context, std::string_view keyword, std::string_view variable) {
    context.variables.SetMarkedVariable(variable, Value(context, keyword));
}

void RecvHost(CommandContext& context) { SetValue(context, "RECVHOST", "RECVHOST"); }
void RecvUser(CommandContext& context) { SetValue(context, "RECVUSER", "RECVUSER"); }
void RecvPassword(CommandContext& context) { SetValue(context, "RECVPASSWORD", "RECVPASSWORD"); }
void RecvRemotePath(CommandContext& context) { SetValue(context, "RECVREMOTEPATH", "RECVPATH"); }
void RecvPort(CommandContext& context) { SetValue(context, "RECVPORT", "RECVPORT"); }

// Any failure, a copy that a server did not complete included, clears LastSuccess; the
// window and its two connections go with the command.
void SendServerToServer(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    context.state.LastSuccess = true;
    try {
        const std::string file = Value(context, "SENDSERVERTOSERVER").text();
        TBetweenServers window(runner);
        ftpclient::TNMFTP& ftp = *context.session.FTP;
        window.SourceHost = ftp.Host;
        window.SourceUser = ftp.UserID;
        window.SourcePassword = ftp.Password;
        window.SourceDir = ftp.RemoteCurrentDir();
        window.SourcePort = std::to_string(ftp.Port);
        const TScriptVariables& variables = context.variables;
        window.DestinationHost = variables.GetTextVariable("RECVHOST");
        window.DestinationUser = variables.GetTextVariable("RECVUSER");
        window.DestinationPassword = variables.GetTextVariable("RECVPASSWORD");
        window.DestinationDir = variables.GetTextVariable("RECVPATH");
        window.DestinationPort = variables.GetTextVariable("RECVPORT");
        window.SourceFileName = file;
        window.DestinationFileName = file;
        if (!window.Copy()) context.state.LastSuccess = false;
    } catch (...) {
        context.state.LastSuccess = false;
    }
}

}  // namespace

const CommandBody RecvHostBody = RecvHost;
const CommandBody RecvUserBody = RecvUser;
const CommandBody RecvPasswordBody = RecvPassword;
const CommandBody RecvRemotePathBody = RecvRemotePath;
const CommandBody RecvPortBody = RecvPort;
const CommandBody SendServerToServerBody = SendServerToServer;

}  // namespace runner
