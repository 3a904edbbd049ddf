// What receiving and sending share: the data connection's accept, progress with its abort,
// and the statistics line.
#include "ftpclient/async/custom_ftp_cli.h"

#include "ftpclient/net/protocol_line.h"
#include "ftpclient/net/sock_errors.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ftpclient {

void TCustomFtpCli::RefuseBadCommand(const std::string& command) const {
    try {
        CheckCommandText(command);
    } catch (const ESockError& error) {
        throw FtpException(error.what());
    }
}

// Only the server we are logged in to may deliver or take the data: a connection from any
// other address is closed and the listener waits on.
int TCustomFtpCli::AcceptDataConnection() {
    const int handle = DataSocket->Accept();
    if (handle < 0) return -1;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (getpeername(handle, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
        peer.sin_addr.s_addr != ControlSocket->PeerAddress()) {
        close(handle);
        DoDisplay("! Data connection from a foreign address refused");
        return -1;
    }
    return handle;
}

bool TCustomFtpCli::DoProgress() {
    bool abort = false;
    if (OnProgress) OnProgress(*this, ByteCount_ + ResumeOffset_, abort);
    if (!abort) return true;
    DoDisplay("! Abort requested");
    TransferError = 426;
    CloseDataSocket();
    return false;
}

void TCustomFtpCli::ShowTransferStats() {
    DataEndTick = pump_.time().now();
    const std::int64_t ms = std::chrono::duration_cast<platform::Millis>(DataEndTick - DataStartTick).count();
    std::string text =
        std::to_string(ByteCount_) + " bytes received/sent in " + std::to_string(ms / 1000) + " seconds";
    if (ms > 0) {
        const std::int64_t rate = ByteCount_ < 32768 ? ByteCount_ * 1000 / ms : ByteCount_ / ms * 1000;
        text += " (" + std::to_string(rate) + " Bytes/sec)";
    }
    DoDisplay("! " + text);
}

// A refused RETR, LIST, NLST, STOR or APPE before any data moved.
void TCustomFtpCli::FailPreliminaryReply() {
    SetErrorMessageOnce(LastResponse_);
    ReplyHandler = nullptr;
    CloseDataSocket();
    CloseLocalFile();
    ResumeOffset_ = 0;
    RequestError_ = LastReplyCode_;
    FinishRequest(LastReplyCode_);
}

}  // namespace ftpclient
