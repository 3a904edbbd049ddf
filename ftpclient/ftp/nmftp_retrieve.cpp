// TNMFTP: downloads. The local file looked at (a name that is no regular file is refused before
// anything is asked of the server), PORT, RETR (after REST for a resume), the server's
// connection accepted, everything captured into the local file (created, or extended for resume
// and append), the data connection closed, the final reply read. A binary download that moved
// fewer bytes than the file was known to hold fails, whatever the final reply said; a binary
// resume from a local file longer than that fails before anything is sent, as does a resume at
// an offset in ASCII mode.
#include "ftpclient/ftp/nmftp.h"
#include "ftpclient/net/protocol_line.h"
#include "ftpclient/net/reply_reader.h"

namespace ftpclient {

namespace {

// Whether the sizes this server type lists are byte counts: VM and HP3000 list records, VMS
// blocks, MVS tracks. A type not yet settled by a listing takes its sizes from SIZE.
bool ListsByteSizes(TFtpServerType type) {
    switch (type) {
    case TFtpServerType::fstUndetermined:
    case TFtpServerType::fstAuto:
    case TFtpServerType::fstUnix:
    case TFtpServerType::fstNtDos:
    case TFtpServerType::fstOs2:
    case TFtpServerType::fstNetware: return true;
    case TFtpServerType::fstVmsMultinet:
    case TFtpServerType::fstVmsUcx:
    case TFtpServerType::fstMvs:
    case TFtpServerType::fstMac:
    case TFtpServerType::fstQvt:
    case TFtpServerType::fstNcsa:
    case TFtpServerType::fstVm:
    case TFtpServerType::fstVmVps:
    case TFtpServerType::fstHp3000: return false;
    }
    return false;  // the codes without a name
}

}  // namespace

void TNMFTP::RetrieveFile(const std::string& remote, const std::string& local, bool refuseLinks) {
    Download(remote, local, DownloadKind::Whole, refuseLinks);
}

void TNMFTP::ResumeRetrieve(const std::string& remote, const std::string& local, bool refuseLinks) {
    Download(remote, local, DownloadKind::Resume, refuseLinks);
}

void TNMFTP::AppendRetrieve(const std::string& remote, const std::string& local, bool refuseLinks) {
    Download(remote, local, DownloadKind::Append, refuseLinks);
}

void TNMFTP::Download(const std::string& remote, const std::string& local, DownloadKind kind, bool refuseLinks) {
    CancelPending = false;
    // A time-out belongs to the transfer it ended, never to the next one.
    TimedOut = false;
    RequireConnection();
    if (!SocketConnected) return;
    CheckCommandText("RETR " + remote);
    std::string target = local.empty() ? remote : local;
    TransferFileName = FileNamePart(local);
    RunTransfer(ctRetrieve, true, [&] {
        std::int64_t localSize = 0;
        OpenLocal([&] {
            LocalFile::CheckWritable(target, refuseLinks, kind != DownloadKind::Whole);
            if (kind != DownloadKind::Whole) localSize = LocalFileSizeOf(target);
        });
        if (kind == DownloadKind::Resume) CheckResumeType(localSize);
        OpenDataListener();
        if (kind == DownloadKind::Resume) CheckResumeOffset(localSize);
        SendPortCommand(ctRetrieve);
        if (OnPacketRecvd) TransferSocket->OnPacketRecvd = OnPacketRecvd;
        std::string reply;
        TransferTotal = 0;
        if (kind == DownloadKind::Resume) {
            StatusMessage(1, "REST RETR " + remote);
            reply = AwaitFinalReply([&] { return TPowersock::Transaction("REST " + std::to_string(localSize)); });
            if (ReplyCode >= 400 && ReplyCode <= 599) ApplyFailureRule(reply, ctRetrieve, false);
        } else {
            StatusMessage(1, "RETR " + remote);
        }
        reply = TPowersock::Transaction("RETR " + remote);
        if (ReplyCode >= 301 && ReplyCode <= 599) ApplyFailureRule(reply, ctRetrieve, false);
        TransferTotal = SizeFromReply(reply);
        ReadTransferReply(reply, kind != DownloadKind::Resume);
        if (!IsPreliminaryReply(ReplyCode)) RaiseNoDataConnection();
        FinalReplyOwed = true;
        AcceptDataConnection();
        if (kind != DownloadKind::Whole) TPowersock::CaptureAppend = true;
        if (OnTransactionStart) OnTransactionStart(*this);
        // Nothing captured is not a download: a cancel or time-out before the data fails it.
        if (CancelPending || TimedOut) throw EAbortError("Socket send aborted");
        TransferSocket->CaptureFile(target, refuseLinks);
        if (OnTransactionStop) OnTransactionStop(*this);
        TransferSocket->RequestCloseSocket();
        FinishDataReply(true, ctRetrieve);
        CheckDownloadLength(kind == DownloadKind::Resume ? localSize : 0);
    });
}

// ASCII counts differ by their line ends, and some server types list no byte counts.
bool TNMFTP::ExpectedSizeCounts() const {
    return acceptedType_ == BinaryType && ExpectedSize >= 0 && ListsByteSizes(ServerType);
}

// ASCII mode converts line ends on the way, so a size on one side is no offset on the other:
// what a resume appended there would repeat or skip bytes.
void TNMFTP::CheckResumeType(std::int64_t offset) {
    if (offset <= 0 || acceptedType_ != AsciiType) return;
    const std::string text = "Resume needs BINARY mode: in ASCII mode line ends make the local and the remote size "
                             "differ; nothing transferred";
    StatusMessage(1, text);
    throw platform::Exception(text);
}

// A local file longer than the remote one is no part of it; some servers would send nothing
// and report success. Nothing is asked of the server.
void TNMFTP::CheckResumeOffset(std::int64_t localSize) {
    if (!ExpectedSizeCounts() || localSize <= ExpectedSize) return;
    const std::string text = "Nothing to resume: the local file has " + std::to_string(localSize) +
                             " bytes, the remote file " + std::to_string(ExpectedSize);
    StatusMessage(1, text);
    throw platform::Exception(text);
}

// A server that drops the data connection early may still report success. More bytes than
// expected are a file that grew meanwhile. The partial file stays for a resumed download.
void TNMFTP::CheckDownloadLength(std::int64_t offset) {
    if (!ExpectedSizeCounts()) return;
    const std::int64_t expected = ExpectedSize - offset;
    if (TransferTotal >= expected) return;
    const std::string text = "Download incomplete: received " + std::to_string(TransferTotal) + " of " +
                             std::to_string(expected) + " bytes";
    StatusMessage(1, text);
    throw platform::Exception(text);
}

}  // namespace ftpclient
