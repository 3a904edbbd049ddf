// TNMFTP: uploads. The local file opened once (a regular file only) for its size and its data,
// PORT, STOR or APPE, the server's connection accepted, the file sent piece by piece, the data
// connection closed gracefully, the final reply read. A resumed upload sends a temporary copy of
// the file's tail with APPE, in binary mode only.
#include "ftpclient/ftp/nmftp.h"
#include "ftpclient/net/protocol_line.h"
#include "ftpclient/net/reply_reader.h"
#include "platform/text.h"

#include <unistd.h>


namespace ftpclient {

namespace {

constexpr std::size_t CopyBlock = 32768;

[[noreturn]] void RaiseInOut(const std::string& what) { throw platform::EInOutError(what); }

// The part of `source` from `offset` on, copied into `copy`, which must not exist yet.
void CopyTail(const LocalFile& source, std::int64_t offset, const std::string& copy) {
    if (offset < 0) RaiseInOut("I/O error: negative offset " + std::to_string(offset));
    LocalFile target;
    try {
        target = LocalFile::CreateExclusive(copy);
    } catch (const platform::EStreamError& error) {
        RaiseInOut(error.what());
    }
    try {
        std::vector<char> block(CopyBlock);
        for (std::int64_t position = offset;;) {
            std::size_t got = source.ReadAt(block.data(), block.size(), position);
            if (got == 0) break;
            target.WriteAll(block.data(), got);
            position += static_cast<std::int64_t>(got);
        }
        target.Finish();
    } catch (const platform::EStreamError& error) {
        target.Close();
        ::unlink(copy.c_str());
        RaiseInOut(error.what());
    }
}

}  // namespace

void TNMFTP::StoreFile(const std::string& local, const std::string& remote) {
    Upload(local, remote, UploadVerb::Store);
}

void TNMFTP::AppendStore(const std::string& local, const std::string& remote) {
    Upload(local, remote, UploadVerb::Append);
}

void TNMFTP::Upload(const std::string& local, const std::string& remote, UploadVerb verb) {
    const std::string command = verb == UploadVerb::Store ? "STOR " : "APPE ";
    const bool store = verb == UploadVerb::Store;
    CancelPending = false;
    // A time-out belongs to the transfer it ended: a stale one would send nothing and leave
    // an empty remote file behind.
    TimedOut = false;
    RequireConnection();
    if (!SocketConnected) return;
    std::string sent = command + (remote.empty() ? FileNamePart(local) : remote);
    CheckCommandText(sent);
    if (!store) TransferFileName = FileNamePart(local);
    RunTransfer(ctStore, false, [&] {
        // Opened once, before anything goes to the server: its size and its data are one file's.
        LocalFile source;
        OpenLocal([&] { source = LocalFile::OpenRead(local); });
        OpenDataListener();
        TransferFileName = FileNamePart(local);
        TransferTotal = source.Size();
        SendPortCommand(ctStore);
        if (OnPacketSent) TransferSocket->OnPacketSent = OnPacketSent;
        StatusMessage(1, command + (remote.empty() ? local : remote));
        std::string reply = TransferTransaction(sent);
        if (ReplyCode >= 301 && ReplyCode <= 599) ApplyFailureRule(reply, ctStore, true);
        if (!IsPreliminaryReply(ReplyCode)) RaiseNoDataConnection();
        FinalReplyOwed = true;
        RunDataPhase([&] {
            AcceptDataConnection();
            if (OnTransactionStart) OnTransactionStart(*this);
            bool sendAll = !CancelPending && !TimedOut;
            if (sendAll) {
                try {
                    TransferSocket->SendFile(std::move(source));
                } catch (...) {
                    if (store) throw platform::Exception("Transfer failed...");
                    throw;
                }
            }
            if (store && TimedOut) throw platform::Exception(TransferTimedOut);
            // Nothing sent is not an upload: the remote file would be left cut short.
            if (!sendAll) {
                if (store) throw platform::Exception("Transfer failed...");
                throw EAbortError("Socket send aborted");
            }
        });
        if (OnTransactionStop) OnTransactionStop(*this);
        // Closing must not throw away what the socket still holds for the server.
        TransferSocket->SetLinger(false, 0);
        TransferSocket->RequestCloseSocket();
        FinishDataReply(false, ctStore);
    });
}

void TNMFTP::ResumeStore(const std::string& local, const std::string& remote, std::int64_t offset) {
    CheckResumeType(offset);
    // Created only if no file of that name exists, never through a link, and always removed.
    std::string copy = local + "$TMP$";
    LocalFile source;
    try {
        OpenLocal([&] { source = LocalFile::OpenRead(local); });
    } catch (const platform::EStreamError& error) {
        RaiseInOut(error.what());
    }
    CopyTail(source, offset, copy);
    source.Close();
    std::string target = platform::Trim(remote).empty() ? FileNamePart(local) : remote;
    try {
        AppendStore(copy, target);
    } catch (...) {
        ::unlink(copy.c_str());
        throw;
    }
    ::unlink(copy.c_str());
}

}  // namespace ftpclient
