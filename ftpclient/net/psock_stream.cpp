// TPowersock: sending a whole file or stream, and capturing everything received into a file.
// The file is read or written piece by piece as the socket moves the data, inside the kernel
// where it can (sendfile, splice); it is never held whole in memory. A transfer ends as a
// failure, never as a quiet success, when the peer goes away in the middle, resets the
// connection, or the local file fails.
#include "ftpclient/net/psock.h"

#include <utility>

namespace ftpclient {

namespace {

// Runs a cleanup at the end of a scope, also when the scope is left by an exception.
template <class Cleanup>
class Finally {
public:
    explicit Finally(Cleanup cleanup) : cleanup_(std::move(cleanup)) {}
    ~Finally() { cleanup_(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    Cleanup cleanup_;
};

}  // namespace

void TPowersock::SendFile(const std::string& fileName) { SendFile(LocalFile::OpenRead(fileName)); }

void TPowersock::SendFile(LocalFile source) {
    StatusMessage(8, "SendFile");
    CountPackets = true;
    StreamIsFile = true;
    {
        Finally restore([this] {
            sendSource_.Close();
            CountPackets = false;
            StreamIsFile = false;
        });
        sendSource_ = std::move(source);
        sendDirect_ = true;
        SentCount = 0;
        SendComplete = false;
        sendFailed_ = false;
        fileError_ = nullptr;
        TransferTotal = sendSource_.Size();
        Post(WM_PSOCK_WRITE);
        if (TransferTotal > 0) WaitForSend();
        else if (Terminating()) CancelPending = true;
    }
    if (CancelPending) {
        CancelPending = false;
        throw EAbortError("Socket send aborted");
    }
    if (fileError_) std::rethrow_exception(std::exchange(fileError_, nullptr));
    if (TransferTotal > 0 && !SendComplete) RaiseSendFailure();
}

void TPowersock::SendStream(std::string_view stream) {
    CountPackets = true;
    StatusMessage(8, "SendStream");
    bool waited = false;
    {
        Finally restore([this] { CountPackets = false; });
        if (!CancelPending) {
            StatusMessage(8, "SendFile");
            SentCount = 0;
            TransferTotal = static_cast<std::int64_t>(stream.size());
            outStream_.append(stream);
            SendComplete = false;
            sendFailed_ = false;
            Post(WM_PSOCK_WRITE);
            waited = !stream.empty();
            if (waited) WaitForSend();
        }
    }
    if (CancelPending) {
        CancelPending = false;
        throw EAbortError("Socket send aborted");
    }
    if (waited && !SendComplete) RaiseSendFailure();
}

void TPowersock::CaptureFile(const std::string& fileName, bool refuseLinks) {
    CountPackets = true;
    StreamIsFile = true;
    StatusMessage(8, "CaptureFile");
    {
        Finally restore([this] {
            capturePipe_.Close();
            captureSink_.Close();
            CountPackets = false;
            StreamIsFile = false;
        });
        captureSink_ = CaptureAppend ? LocalFile::OpenAppend(fileName, refuseLinks)
                                     : LocalFile::Create(fileName, refuseLinks);
        ReceivedCount = 0;
        fileError_ = nullptr;
        // Without a pipe the data is copied through a buffer, as before.
        (void)capturePipe_.Open(FilePieceSize);
        if (!InStream.empty()) {
            std::string_view early = InStream.view();
            captureSink_.WriteAll(early.data(), early.size());
            ReceivedCount = static_cast<std::int64_t>(early.size());
            InStream.clear();
        }
        while (SocketConnected && !CancelPending && !fileError_ && !Terminating()) WaitCycle();
        if (Terminating()) CancelPending = true;
        if (!CancelPending && !fileError_) captureSink_.Finish();
    }
    if (CancelPending) {
        CancelPending = false;
        throw EAbortError("Socket send aborted");
    }
    if (fileError_) std::rethrow_exception(std::exchange(fileError_, nullptr));
    // A reset is not the end of the data: what arrived is kept, but the capture failed.
    if (ConnectionError != 0) throw ESockError("Unknown Error No. " + std::to_string(ConnectionError));
}

}  // namespace ftpclient
