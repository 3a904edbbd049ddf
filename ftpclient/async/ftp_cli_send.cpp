// Sending a file over the data connection:
//   STOR/APPE sent -> 125/150 -> blocks of 1514 bytes, each after the last has gone ->
//   local file exhausted, data closed -> 226 (or 250) and the close, in either order -> done.
#include "ftpclient/async/custom_ftp_cli.h"

namespace ftpclient {

// Uploads a file as a chain of events in which each sent block triggers the reading of the next.
// Sending needs both the preliminary reply, which sets SendAllowed, and an accepted data
// connection. At the end of the file the data socket is closed, and CompleteSend finishes the
// request once that close and the final reply have both been seen. A cancelled upload or an
// unreadable local file ends with 426.
void TCustomFtpCli::IssueStor() {
    CurrentStep_ = stepStor;
    BeginSend(false);
}

void TCustomFtpCli::IssueAppe() {
    CurrentStep_ = stepAppe;
    BeginSend(true);
}

void TCustomFtpCli::BeginSend(bool append) {
    CheckReady();
    AppendMode = append;
    RequestType_ = append ? rqAppend : rqPut;
    if (!ControlConnected_) throw FtpException("STOR/APPE: not connected");
    if (LocalFileName.empty()) throw FtpException("LocalFileName empty");
    const std::string command = (append ? "APPE " : "STOR ") + HostFileName;
    RefuseBadCommand(command);
    // Cleared ahead of the cancel question, since FinishRequest(426) does nothing while
    // RequestFinished is still set from the last request.
    FinalReplyArrived = SendDataClosed = RequestFinished = false;
    ByteCount_ = 0;
    DataCloseError = TransferError = 0;
    bool cancel = false;
    // The handler may cancel while nothing is open or sent yet, so ending the request needs no
    // exchange with the server.
    DoReadyToTransmit(cancel);
    if (cancel) {
        ErrorMessage_ = "426 Transmit cancelled by application";
        LastReplyCode_ = 426;
        DoDisplay("! " + ErrorMessage_);
        RequestError_ = 426;
        FinishRequest(426);
        return;
    }
    DataSocket->OnSessionAvailable = [this](TWSocket&, std::uint16_t) { AcceptForSend(); };
    SendAtEnd = SendAllowed = false;
    try {
        LocalFileStream = LocalFile::OpenRead(LocalFileName);
    } catch (const std::exception&) {
        ErrorMessage_ = "426 Unable to open local file " + LocalFileName;
        LastReplyCode_ = 426;
        DoDisplay("! " + ErrorMessage_);
        CloseDataSocket();
        RequestError_ = 426;
        FinishRequest(426);
        return;
    }
    SetClientState(fcsAwaitingReply);
    ReplyHandler = &TCustomFtpCli::SendPreliminaryReply;
    SendCommand(command);
}

void TCustomFtpCli::SendPreliminaryReply() {
    DoDisplay("< " + LastResponse_);
    if (!TakeFinalReplyCode()) return;
    if (LastReplyCode_ == 125 || LastReplyCode_ == 150) {
        SendAllowed = true;
        // Posted rather than called, so the first block goes out from the message window after
        // this reply has been handled; HandleMessage also starts the transfer clock there.
        MessageWindow->Post(WM_FTP_SEND_DATA);
        ReplyHandler = &TCustomFtpCli::SendFinalReply;
        return;
    }
    FailPreliminaryReply();
}

void TCustomFtpCli::AcceptForSend() {
    const int handle = AcceptDataConnection();
    if (handle < 0) return;
    DataSocket->OnSessionClosed = [this](TWSocket&, std::uint16_t error) { SendClosed(error); };
    DataSocket->OnDataAvailable = [this](TWSocket&, std::uint16_t) { DiscardData(); };
    DataSocket->OnDataSent = [this](TWSocket&, std::uint16_t error) { SendNextBlock(error); };
    DataSocket->LingerOnOff = false;
    DataSocket->LingerTimeout = 10;
    DataSocket->Dup(handle);
    if (DataSocket->SendBufferSize() < 0) throw FtpException("winsock.getsockopt(SO_SNDBUF) failed");
}

// Nothing is expected from the server during an upload, so whatever arrives is read and dropped.
void TCustomFtpCli::DiscardData() {
    char buffer[2048];
    (void)DataSocket->Receive(buffer, sizeof buffer);
}

// The next block goes only after the last one has left, and only once the data connection is
// there: a 150 that comes before the server connects waits for the accept.
void TCustomFtpCli::SendNextBlock(std::uint16_t error) {
    // SendClosed and the failure paths close the local file, which makes a late send event or a
    // queued WM_FTP_SEND_DATA end here.
    if (!LocalFileStream.IsOpen() || !DoProgress()) return;
    if (error != 0) {
        DoDisplay("! Error #" + std::to_string(error) + " sending data");
        // Recorded before the close, because the close event may run CompleteSend, which reads it.
        TransferError = error;
        CloseDataSocket();
        return;
    }
    if (!SendAllowed || SendAtEnd || DataSocket->State() != TSocketState::wsConnected) return;
    std::size_t got = 0;
    try {
        // ByteCount_ counts this transfer alone, so the offset is added: resuming at 3000 with
        // 1514 bytes sent reads from 4514.
        got = LocalFileStream.ReadAt(SendBlock.data(), SendBlock.size(), ResumeOffset_ + ByteCount_);
    } catch (const std::exception&) {
        DoDisplay("! Error reading file");
        TransferError = 426;
        CloseDataSocket();
        return;
    }
    // Only an empty read ends the file, not a short one. A 4000-byte file goes out as 1514, 1514
    // and 972 bytes, and the fourth read returns 0. Closing the data connection is what tells the
    // server that the file is complete.
    if (got == 0) {
        SendAtEnd = true;
        CloseDataSocket();
        return;
    }
    // Counted before Send, so that a sent event raised from within it already reads from the new
    // position.
    ByteCount_ += static_cast<std::int64_t>(got);
    DataSocket->Send(SendBlock.data(), static_cast<int>(got));
}

void TCustomFtpCli::SendFinalReply() {
    DoDisplay("< " + LastResponse_);
    if (!TakeFinalReplyCode()) return;
    if (LastReplyCode_ == 226 || LastReplyCode_ == 250) {
        FinalReplyArrived = true;
        CompleteSend();
        return;
    }
    // As FinalReplyArrived is still false, the SendClosed that follows from closing the socket
    // leaves the request alone, and it ends here with the server's code.
    SetErrorMessageOnce(LastResponse_);
    CloseLocalFile();
    CloseDataSocket();
    DoDisplay("! STOR Failed");
    RequestError_ = LastReplyCode_;
    FinishRequest(LastReplyCode_);
}

void TCustomFtpCli::SendClosed(std::uint16_t error) {
    CloseLocalFile();
    SendDataClosed = true;
    DataCloseError = error;
    CompleteSend();
}

// Called from both sides; whichever event comes second gets past the check.
void TCustomFtpCli::CompleteSend() {
    if (!FinalReplyArrived || !SendDataClosed) return;
    ShowTransferStats();
    // Without this reset the next upload would skip the start of its file.
    ResumeOffset_ = 0;
    RequestError_ = DataCloseError != 0 ? DataCloseError : TransferError;
    FinishRequest(RequestError_);
}

}  // namespace ftpclient
