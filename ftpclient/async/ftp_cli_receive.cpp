// Receiving a file or a listing over the data connection:
//   RETR/LIST/NLST sent -> 125/150 -> data flows -> 226 (or 125, 250) and the data close,
//   in either order -> done with the close error.
#include "ftpclient/async/custom_ftp_cli.h"

#include <sys/socket.h>

namespace ftpclient {

// Prepares the local target, sends the command and then follows two connections at once. The reply
// handlers track the control connection, while accept, data and close events track the data
// socket. Both sides meet in CompleteReceive, which finishes the request only when
// FinalReplyArrived and ReceiveDataClosed are both set; a refusing reply finishes it sooner. With
// DisplayFileFlag set, the data goes to DoDisplayFile in pieces cut at line ends and no local file
// is opened.
void TCustomFtpCli::IssueRetr() {
    CurrentStep_ = stepRetr;
    BeginReceive("RETR", rqGet);
}

void TCustomFtpCli::IssueList() {
    CurrentStep_ = stepList;
    BeginReceive("LIST", rqList);
}

void TCustomFtpCli::IssueNlst() {
    CurrentStep_ = stepNlst;
    BeginReceive("NLST", rqNameList);
}

void TCustomFtpCli::BeginReceive(const char* verb, TFtpRequest request) {
    CheckReady();
    if (!ControlConnected_) throw FtpException(DataVerb + ": not connected");
    if (LocalFileName.empty() && !DisplayFileFlag) throw FtpException("LocalFileName empty");
    const std::string command = HostFileName.empty() ? std::string(verb) : std::string(verb) + " " + HostFileName;
    // Checked before the local file is opened, so a refused command leaves that file alone.
    RefuseBadCommand(command);
    if (!InSequence) RequestType_ = request;
    DataVerb = verb;
    // RequestFinished must be cleared before the file is opened, otherwise the FinishRequest(550)
    // below would return without ending anything.
    FinalReplyArrived = ReceiveDataClosed = RequestFinished = false;
    ByteCount_ = 0;
    DataCloseError = TransferError = 0;
    // In place before the command goes out, because the server may connect as soon as it has read
    // it.
    DataSocket->OnSessionAvailable = [this](TWSocket&, std::uint16_t) { AcceptForReceive(); };
    if (!DisplayFileFlag) {
        try {
            // An offset of 500 keeps the existing file and appends to it, while 0 starts a new
            // one.
            LocalFileStream = ResumeOffset_ > 0 ? LocalFile::OpenAppend(LocalFileName) : LocalFile::Create(LocalFileName);
        } catch (const std::exception&) {
            LastResponse_ = "Unable to open local file " + LocalFileName;
            LastReplyCode_ = 550;
            SetErrorMessageOnce(LastResponse_);
            CloseDataSocket();
            RequestError_ = 550;
            FinishRequest(550);
            return;
        }
    }
    SetClientState(fcsAwaitingReply);
    ReplyHandler = &TCustomFtpCli::ReceivePreliminaryReply;
    SendCommand(command);
}

void TCustomFtpCli::ReceivePreliminaryReply() {
    DoDisplay("< " + LastResponse_);
    if (!TakeFinalReplyCode()) return;
    if (LastReplyCode_ == 125 || LastReplyCode_ == 150) {
        ReplyHandler = &TCustomFtpCli::ReceiveFinalReply;
        return;
    }
    FailPreliminaryReply();
}

void TCustomFtpCli::ReceiveFinalReply() {
    DoDisplay("< " + LastResponse_);
    if (!TakeFinalReplyCode()) return;
    if (LastReplyCode_ == 125 || LastReplyCode_ == 226 || LastReplyCode_ == 250) {
        FinalReplyArrived = true;
        CompleteReceive();
        return;
    }
    // FinalReplyArrived stays false on this path, so the data close triggered below cannot
    // complete the transfer as well. The request ends once, with the server's code.
    SetErrorMessageOnce(LastResponse_);
    CloseLocalFile();
    CloseDataSocket();
    DoDisplay("! RETR/LIST/NLST Failed");
    RequestError_ = LastReplyCode_;
    FinishRequest(LastReplyCode_);
}

void TCustomFtpCli::AcceptForReceive() {
    const int handle = AcceptDataConnection();
    if (handle < 0) return;
    // The handlers are set before Dup hands the connection to the socket, so its first events
    // already find them.
    DataSocket->OnSessionClosed = [this](TWSocket&, std::uint16_t error) { ReceiveClosed(error); };
    DataSocket->OnDataAvailable = [this](TWSocket&, std::uint16_t) { DataAvailable(); };
    DataSocket->OnDataSent = nullptr;
    DataSocket->Dup(handle);
    DataStartTick = pump_.time().now();
}

void TCustomFtpCli::DataAvailable() {
    if (!DoProgress()) return;
    char buffer[2048];
    const int got = DataSocket->Receive(buffer, sizeof buffer);
    if (got > 0) {
        ByteCount_ += got;
        if (DisplayFileFlag) {
            std::string_view rest(buffer, static_cast<std::size_t>(got));
            // CR and LF each end a piece and empty pieces are skipped: "ab" CR LF "cd" shows "ab",
            // passes over the empty piece between CR and LF, then shows "cd". Blank lines are
            // therefore not shown.
            while (!rest.empty()) {
                const std::size_t end = rest.find_first_of("\r\n");
                if (end != 0) DoDisplayFile(std::string(rest.substr(0, end)));
                if (end == std::string_view::npos) break;
                rest.remove_prefix(end + 1);
            }
            return;
        }
        try {
            LocalFileStream.WriteAll(buffer, static_cast<std::size_t>(got));
        } catch (const std::exception&) {
            DoDisplay("! Error writing local file");
            // The request is not finished here. TransferError keeps the failure until the data
            // connection has closed and CompleteReceive can report it.
            TransferError = 426;
            DataSocket->ShutDown(2);
        }
        return;
    }
    // A negative count is a failure only while the socket is still connected and LastError is not
    // 10035; otherwise the transfer simply goes on.
    if (got < 0 && DataSocket->State() == TSocketState::wsConnected && DataSocket->LastError != 10035) {
        DoDisplay("! Data: Receive error " + std::to_string(DataSocket->LastError));
        TransferError = DataSocket->LastError;
        DataSocket->ShutDown(2);
    }
}

// A late write failure that the system reports at the close counts like any other.
void TCustomFtpCli::ReceiveClosed(std::uint16_t error) {
    if (LocalFileStream.IsOpen()) {
        try {
            // Finish runs before CompleteReceive, so that a failure found here is in TransferError
            // when the result is chosen.
            LocalFileStream.Finish();
        } catch (const std::exception&) {
            DoDisplay("! Error writing local file");
            TransferError = 426;
        }
    }
    ReceiveDataClosed = true;
    DataCloseError = error;
    CompleteReceive();
}

void TCustomFtpCli::CompleteReceive() {
    if (!FinalReplyArrived || !ReceiveDataClosed) return;
    ShowTransferStats();
    // Cleared so that the next download creates its file instead of appending to it.
    ResumeOffset_ = 0;
    // The close error takes precedence: a clean close with TransferError 426 ends as 426, and both
    // at 0 report success.
    RequestError_ = DataCloseError != 0 ? DataCloseError : TransferError;
    FinishRequest(RequestError_);
}

}  // namespace ftpclient
