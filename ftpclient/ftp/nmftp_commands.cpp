// TNMFTP: single-line commands and the failure rule they share. A reply in a command's
// failing range goes to OnUnSupportedFunction (500-502, where the command allows it), then to
// OnFailure, which may accept it; otherwise it is raised as FTPException with the reply line.
#include "ftpclient/ftp/nmftp.h"
#include "ftpclient/net/protocol_line.h"
#include "ftpclient/net/quoted_path.h"
#include "platform/text.h"

namespace ftpclient {

namespace {

TCmdType CommandTypeOf(const std::string& line) {
    std::string word = NthField(line, ' ', 1) + " ";
    if (word == "CWD ") return ctCwd;
    if (word == "DELE ") return ctDele;
    if (word == "MKD ") return ctMkd;
    if (word == "RMD ") return ctRmd;
    if (line == "PWD") return ctPwd;
    return ctOtherCommand;
}

// A command as the status shows it: a password never appears there.
std::string StatusTextOf(const std::string& line) {
    if (platform::UpperCase(NthField(line, ' ', 1)) == "PASS") return "PASS ";
    return line;
}

bool Fails(int code, int from) { return code >= from && code <= 599; }

// After these the server's representation type may no longer be the one it last accepted.
bool MayChangeType(const std::string& line) {
    std::string verb = platform::UpperCase(NthField(line, ' ', 1));
    return verb == "TYPE" || verb == "REIN" || verb == "USER" || verb == "PASS" || verb == "ACCT";
}

const char* TypeCommandOf(int mode) {
    switch (mode) {
    case 1: return "TYPE A";
    case 2: return "TYPE I";
    case 3: return "TYPE L 8";
    default: return nullptr;
    }
}

}  // namespace

void TNMFTP::ApplyFailureRule(const std::string& reply, TCmdType type, bool unsupportedApplies) {
    if (unsupportedApplies && ReplyCode >= 500 && ReplyCode <= 502 && OnUnSupportedFunction)
        OnUnSupportedFunction(type);
    if (!OnFailure) throw FTPException(reply);
    bool handled = false;
    OnFailure(handled, type);
    if (!handled) throw FTPException(reply);
}

void TNMFTP::ExecuteCommand(const std::string& line) {
    TCmdType type = CommandTypeOf(line);
    CancelPending = false;
    // A time-out belongs to the operation it ended.
    TimedOut = false;
    RequireConnection();
    if (!SocketConnected) return;
    CheckCommandText(line);
    DropPendingInput();
    StatusMessage(1, StatusTextOf(line));
    if (MayChangeType(line)) acceptedType_ = 0;
    std::string reply = Transaction(line);
    if (Fails(ReplyCode, 400)) {
        ApplyFailureRule(reply, type, true);
    } else if (OnSuccess) {
        OnSuccess(type);
    }
}

void TNMFTP::ChangeRemoteDir(const std::string& directory) { ExecuteCommand("CWD " + directory); }

void TNMFTP::DeleteRemote(const std::string& name) { ExecuteCommand("DELE " + name); }

void TNMFTP::MakeRemoteDir(const std::string& name) { ExecuteCommand("MKD " + name); }

void TNMFTP::RenameRemote(const std::string& oldName, const std::string& newName) {
    CancelPending = false;
    TimedOut = false;
    RequireConnection();
    if (!SocketConnected) return;
    CheckCommandText("RNFR " + oldName);
    CheckCommandText("RNTO " + newName);
    DropPendingInput();
    StatusMessage(1, "RNFR " + oldName);
    std::string reply = Transaction("RNFR " + oldName);
    if (Fails(ReplyCode, 352)) ApplyFailureRule(reply, ctRename, false);
    StatusMessage(1, "RNTO " + newName);
    reply = Transaction("RNTO " + newName);
    if (Fails(ReplyCode, 301)) {
        ApplyFailureRule(reply, ctRename, true);
    } else if (OnSuccess) {
        OnSuccess(ctRename);
    }
}

std::int64_t TNMFTP::QuerySize(const std::string& name) {
    SetTransferType(BinaryType);
    ExecuteCommand("SIZE " + name);
    std::string digits;
    for (char c : NthField(ReplyText, ' ', 2))
        if (c >= '0' && c <= '9') digits += c;
    if (digits.empty()) return -1;
    std::int64_t size = 0;
    for (char c : digits) {
        if (size > (INT64_MAX - (c - '0')) / 10)
            throw platform::EConvertError("'" + digits + "' is not a valid integer value");
        size = size * 10 + (c - '0');
    }
    return size;
}

std::string TNMFTP::RemoteCurrentDir() {
    try {
        ExecuteCommand("PWD");
        return QuotedPathOf(ReplyText);
    } catch (...) {
        return "/";
    }
}

void TNMFTP::SetTransferType(int mode) {
    const char* command = TypeCommandOf(mode);
    if (!command) return;
    // The type holds until the connection ends: one round trip per change, not per transfer.
    if (SocketConnected && mode == acceptedType_) return;
    ExecuteCommand(command);
    if (ReplyCode >= 200 && ReplyCode <= 399) acceptedType_ = mode;
}

}  // namespace ftpclient
