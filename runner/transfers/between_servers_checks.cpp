// What stops a server-to-server copy before it starts, and the line that says why: a server not
// reached or silent, a file the source does not have, two ends that are one file, a command a
// side refused.
#include "runner/transfers/between_servers.h"

#include "ftpclient/net/reply_reader.h"
#include "runner/transfers/tree_loops.h"

namespace runner {

using ftpclient::TCustomFtpCli;
using ftpclient::TFtpClient;

namespace {

// The replies of a server that does not know SIZE at all.
bool IsUnknownCommand(int code) { return code == 500 || code == 502 || code == 504; }

// The server and port a client's control connection leads to.
bool OnOneServer(TFtpClient& a, TFtpClient& b) {
    ftpclient::TWSocket& first = a.ControlSocketRef();
    ftpclient::TWSocket& second = b.ControlSocketRef();
    return a.IsControlOpen() && b.IsControlOpen() && first.PeerAddress() == second.PeerAddress() &&
           first.PeerPort() == second.PeerPort();
}

// What a side's open did not get past: its host's lookup or the connect.
std::string OpenFailure(const TFtpClient& client) {
    if (client.OpenStage() == ftpclient::TFtpOpenStage::Lookup) return "cannot resolve \"" + client.HostName + "\"";
    return "cannot connect to " + client.HostName + " port " + client.Port;
}

}  // namespace

// A source without SIZE keeps the order of old: STOR then RETR, as the data may come at once.
bool TBetweenServers::SourceHasTheFile() {
    FTP1.HostFileName = SourceFileName;
    (void)FTP1.RunAndWait(&TCustomFtpCli::IssueSize);
    if (!Answered(FTP1, "Source")) return false;
    const int code = FTP1.LastReplyCode();
    if (FTP1.IsControlOpen() && (code == 213 || IsUnknownCommand(code))) return true;
    if (!Cancelled()) RefuseStart(FTP1, "Source", "SIZE");
    return false;
}

// What the script's texts could not tell (a folder not given or relative, two names of one
// host) the two connections tell: one server and port, and the folders their PWD names. A
// folder a server does not name leaves the copy as it was.
bool TBetweenServers::DistinctFilesReached() {
    if (!OnOneServer(FTP1, FTP2)) return true;
    const bool sourceNamed = FTP1.RunAndWait(&TCustomFtpCli::IssuePwd);
    if (!Answered(FTP1, "Source")) return false;
    const std::string sourceFolder = FTP1.DirResult();
    const bool destinationNamed = FTP2.RunAndWait(&TCustomFtpCli::IssuePwd);
    if (!Answered(FTP2, "Dest")) return false;
    if (!sourceNamed || !destinationNamed || sourceFolder.empty() || FTP2.DirResult().empty()) return true;
    const std::string path = ResolveRemotePath(sourceFolder, SourceFileName);
    if (path != ResolveRemotePath(FTP2.DirResult(), DestinationFileName)) return true;
    RefuseOneFile(path);
    return false;
}

void TBetweenServers::RefuseOneFile(const std::string& path) {
    Note("Source and Dest are the same file " + path + ", nothing copied");
    TransferNotStarted = true;
}

void TBetweenServers::RefuseStart(const TFtpClient& client, const char* side, const std::string& command) {
    std::string line = std::string(side) + " : " + command + " refused, nothing copied";
    if (!client.IsControlOpen()) {
        line += " (not connected)";
    } else if (!client.LastResponse().empty()) {
        line += ": " + client.LastResponse();
    }
    Note(line);
    TransferNotStarted = true;
}

bool TBetweenServers::Answered(const TFtpClient& client, const char* side) {
    if (!client.TimedOut()) return true;
    NoReply(client, side);
    return false;
}

// Nothing more goes to a server that stopped answering; both connections close with the window.
void TBetweenServers::NoReply(const TFtpClient& client, const char* side) {
    const std::string& command = client.AwaitedCommand();
    std::string what = " : no reply to " + command;
    if (command.empty())
        what = client.OpenStage() == ftpclient::TFtpOpenStage::Greeting ? " : no greeting" : " : " + OpenFailure(client);
    Note(side + what + " within " + ftpclient::ReplyLimitText(client.Timeout) + ", nothing copied");
    TransferNotStarted = true;
}

bool TBetweenServers::Reached(const TFtpClient& client, const char* side) {
    if (client.IsControlOpen()) return true;
    if (Cancelled()) return false;
    std::string line = std::string(side) + " : ";
    std::string why = client.ErrorMessage();
    if (client.OpenError() != 0) {
        line += OpenFailure(client);
        why = ftpclient::WSocketErrorDesc(client.OpenError());
    } else {
        line += "the connection closed";
    }
    Note(line + ", nothing copied" + (why.empty() ? "" : ": " + why));
    TransferNotStarted = true;
    return false;
}

}  // namespace runner
