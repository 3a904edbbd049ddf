// Single steps: one command each, done at its final reply: a 1yz reply only says that another
// follows, unless the command opens a data transfer (a raw RETR or STOR), whose 150 or 125 is
// the go-ahead. The step succeeds on a reply number of its OK list, or on any number below 500
// when the list is empty.
#include "ftpclient/async/custom_ftp_cli.h"
#include "ftpclient/net/quoted_path.h"
#include "ftpclient/net/reply_reader.h"
#include "platform/text.h"

#include <arpa/inet.h>

#include <algorithm>

namespace ftpclient {

namespace {

// Raw commands come through here too, so case is ignored: "retr a.txt" gives RETR and true.
// Without a space, find returns npos and substr takes the whole text.
bool OpensDataTransfer(const std::string& command) {
    const std::string verb = platform::UpperCase(command.substr(0, command.find(' ')));
    return verb == "RETR" || verb == "STOR" || verb == "STOU" || verb == "APPE" || verb == "LIST" || verb == "NLST";
}

}  // namespace

// Shared path of the commands: it records how to judge the reply, sends, and returns;
// StepReplyReceived does the rest when the reply comes.
void TCustomFtpCli::ExecuteStep(TFtpRequest request, const std::string& command, Handler done,
                                std::initializer_list<int> okCodes) {
    CheckReady();
    if (!ControlConnected_) throw FtpException("FTP component not connected");
    // Inside a sequence the type set by StartSequence stays, so the request is reported as a whole
    // and not as its current step.
    if (!InSequence) RequestType_ = request;
    OkCodes.fill(0);
    // A 0 ends the list, so at most 16 numbers are kept and an empty list starts with 0.
    std::copy_n(okCodes.begin(), std::min<std::size_t>(okCodes.size(), 16), OkCodes.begin());
    const TFtpCliState before = ClientState_;
    RequestFinished = false;
    ReplyHandler = &TCustomFtpCli::StepReplyReceived;
    StepDoneHandler = done;
    StepOpensData = OpensDataTransfer(command);
    // Handler, flags and state are in place before the command goes out, so its reply finds them
    // ready.
    SetClientState(fcsAwaitingReply);
    try {
        SendCommand(command);
    } catch (...) {
        // Nothing was sent, so no reply will finish this request; the earlier state is put back
        // for the caller.
        RequestFinished = true;
        SetClientState(before);
        throw;
    }
}

void TCustomFtpCli::StepReplyReceived() {
    DoDisplay("< " + LastResponse_);
    // Without a final code the handler stays set and waits for more of the reply.
    if (!TakeFinalReplyCode()) return;
    if (IsPreliminaryReply(LastReplyCode_) && !StepOpensData) return;
    bool ok;
    if (OkCodes[0] == 0) {
        // REST and raw commands take this way: 350 and 450 pass, 502 fails. That is why
        // RunNextStep checks for 350 itself before it trusts the offset.
        ok = LastReplyCode_ < 500;
    } else {
        // Both searches stop at the first 0. With {331, 230}, a 230 is found at index 1, before
        // the end at 2; a 530 yields the end itself and fails.
        ok = std::find(OkCodes.begin(), std::find(OkCodes.begin(), OkCodes.end(), 0), LastReplyCode_) !=
             std::find(OkCodes.begin(), OkCodes.end(), 0);
    }
    if (ok) {
        RequestError_ = 0;
    } else {
        RequestError_ = LastReplyCode_;
        SetErrorMessageOnce(LastResponse_);
    }
    // A refused command outside a sequence leaves the earlier directory result in place.
    if (RequestError_ == 0) ParseReplyData();
    // A done handler takes over the finishing, so FinishRequest is not called here as well.
    if (StepDoneHandler) {
        (this->*StepDoneHandler)();
        return;
    }
    FinishRequest(RequestError_);
}

// The first number is the reply code, and what follows it is the result: in "213 1024" reading
// stops at index 3, and SIZE then reads 1024 from there.
void TCustomFtpCli::ParseReplyData() {
    std::int64_t code = 0;
    const std::size_t after = ReadInteger(LastResponse_, 0, code);
    switch (CurrentStep_) {
    case stepSize: {
        std::int64_t size = 0;
        ReadInteger(LastResponse_, after, size);
        SizeResult_ = size;
        break;
    }
    case stepCwd:
    case stepMkd:
    case stepPwd:
    case stepCdup: DirResult_ = QuotedPathOf(std::string_view(LastResponse_).substr(after)); break;
    default: break;
    }
}

void TCustomFtpCli::IssueUser() {
    CurrentStep_ = stepUser;
    if (UserName.empty()) throw FtpException("UserName emtpy");
    ExecuteStep(rqUser, "USER " + UserName, nullptr, {331, 230});
}

void TCustomFtpCli::IssuePass() {
    CurrentStep_ = stepPass;
    if (PassWord.empty()) throw FtpException("Password emtpy");
    // Only 230 completes the login; a 332, which asks for an account, counts as a failure.
    ExecuteStep(rqPass, "PASS " + PassWord, nullptr, {230});
}

void TCustomFtpCli::IssueCwd() {
    CurrentStep_ = stepCwd;
    if (HostDirName.empty()) throw FtpException("HostDirName emtpy");
    ExecuteStep(rqCwd, "CWD " + HostDirName, nullptr, {200, 250, 257});
}

void TCustomFtpCli::IssueCdup() {
    CurrentStep_ = stepCdup;
    ExecuteStep(rqCdup, "CDUP", nullptr, {250});
}

void TCustomFtpCli::IssuePwd() {
    CurrentStep_ = stepPwd;
    ExecuteStep(rqPwd, "PWD", nullptr, {250, 257});
}

void TCustomFtpCli::IssueSyst() {
    CurrentStep_ = stepSyst;
    ExecuteStep(rqSyst, "SYST", nullptr, {215});
}

void TCustomFtpCli::IssueSize() {
    CurrentStep_ = stepSize;
    // Cleared first, so the size of an earlier file is not taken for this one.
    SizeResult_ = 0;
    ExecuteStep(rqSize, "SIZE " + HostFileName, nullptr, {213});
}

void TCustomFtpCli::IssueType() {
    CurrentStep_ = stepType;
    ExecuteStep(rqType, std::string("TYPE ") + TypeChar, nullptr, {200});
}

void TCustomFtpCli::IssueTypeBinary() {
    // Must come before IssueType, which sends TypeChar as it stands at that moment.
    SetBinary(true);
    IssueType();
}

void TCustomFtpCli::IssueTypeAscii() {
    SetBinary(false);
    IssueType();
}

void TCustomFtpCli::IssueMkd() {
    CurrentStep_ = stepMkd;
    // The new directory is named by HostFileName, because HostDirName is where a session's CWD
    // goes first.
    ExecuteStep(rqMkd, "MKD " + HostFileName, nullptr, {257});
}

void TCustomFtpCli::IssueRmd() {
    CurrentStep_ = stepRmd;
    ExecuteStep(rqRmd, "RMD " + HostFileName, nullptr, {250, 257});
}

void TCustomFtpCli::IssueDele() {
    CurrentStep_ = stepDele;
    ExecuteStep(rqDele, "DELE " + HostFileName, nullptr, {250, 257});
}

void TCustomFtpCli::IssueRnfr() {
    CurrentStep_ = stepRnfr;
    ExecuteStep(rqRnfr, "RNFR " + HostFileName, nullptr, {350});
}

void TCustomFtpCli::IssueRnto() {
    CurrentStep_ = stepRnto;
    // The new name is taken from LocalFileName; HostFileName holds the old one.
    ExecuteStep(rqRnto, "RNTO " + LocalFileName, nullptr, {250, 257});
}

void TCustomFtpCli::IssueQuote() {
    CurrentStep_ = stepQuote;
    // LocalFileName holds the whole raw command line here, and the empty list accepts any final
    // reply below 500.
    ExecuteStep(rqQuote, LocalFileName, nullptr, {});
}

// Without a local file to resume, the step is done at once and nothing is sent.
void TCustomFtpCli::IssueRest() {
    CurrentStep_ = stepRest;
    ResumeOffset_ = FileSizeByName(LocalFileName);
    // Both -1 (no such file) and 0 (an empty file) leave nothing to resume.
    if (ResumeOffset_ > 0) {
        ExecuteStep(rqRest, "REST " + std::to_string(ResumeOffset_), nullptr, {});
        return;
    }
    CheckReady();
    // The same bookkeeping as in ExecuteStep, done by hand because no reply will come.
    if (!InSequence) RequestType_ = rqRest;
    RequestFinished = false;
    ReplyHandler = &TCustomFtpCli::StepReplyReceived;
    StepDoneHandler = nullptr;
    FinishRequest(0);
}

// The data listener takes the control connection's local address, the one PORT announces.
void TCustomFtpCli::IssuePort() {
    CurrentStep_ = stepPort;
    CheckReady();
    if (!ControlConnected_) throw FtpException("FTP component not connected");
    // The socket object is reused between transfers, so handlers of the last one must not get
    // events of the new listener.
    DataSocket->OnSessionAvailable = nullptr;
    DataSocket->OnSessionClosed = nullptr;
    DataSocket->OnDataAvailable = nullptr;
    DataSocket->OnDataSent = nullptr;
    DataSocket->Proto = "tcp";
    DataSocket->Addr = ControlSocket->GetXAddr();
    DataSocket->Port = "0";
    DataSocket->LingerOnOff = true;
    DataSocket->LingerTimeout = 10;
    // Must listen before PORT is sent, since the server may connect as soon as it has the address.
    // Port 0 lets the system choose, so the number can be read only afterwards.
    DataSocket->Listen();
    const int port = std::stoi(DataSocket->GetXPort());
    const std::uint32_t own = ntohl(ControlSocket->LocalAddress());
    std::string command;
    if (ntohl(ControlSocket->PeerAddress()) == 0x7F000001) {
        command = "PORT 127,0,0,1,";
    } else {
        command = "PORT " + std::to_string(own >> 24) + "," + std::to_string((own >> 16) & 255) + "," +
                  std::to_string((own >> 8) & 255) + "," + std::to_string(own & 255) + ",";
    }
    // The port goes out as high and low byte: 50000 is 195 * 256 + 80, so "195,80".
    command += std::to_string(port >> 8) + "," + std::to_string(port & 255);
    ExecuteStep(rqPort, command, nullptr, {200, 227});
}

}  // namespace ftpclient
