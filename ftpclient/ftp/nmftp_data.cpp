// TNMFTP: the active-mode data connection that every transfer and listing opens, aborting it,
// and the counters the progress display reads. A transfer is a failure when its final reply
// is 4xx or 5xx, even after all the data came.
#include "ftpclient/ftp/nmftp.h"
#include "ftpclient/net/protocol_line.h"
#include "ftpclient/net/reply_reader.h"
#include "platform/text.h"

namespace ftpclient {

namespace {

// How long a cancelled download waits for the server's answer: 1.1e-5 of a day.
constexpr platform::Millis AbortReplyWait(950);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FileNamePart(const std::string& path) {
    std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::int64_t TNMFTP::SizeFromReply(std::string_view reply) {
    std::size_t word = platform::FindText(reply, "BYTE");
    if (word == std::string_view::npos) return 0;
    std::size_t end = word;
    while (end > 0 && !IsDigit(reply[end - 1])) --end;
    if (end == 0) return 0;
    std::size_t start = end;
    while (start > 0 && IsDigit(reply[start - 1])) --start;
    std::int64_t size = 0;
    for (std::size_t i = start; i < end; ++i) {
        if (size > (INT64_MAX - (reply[i] - '0')) / 10) return 0;
        size = size * 10 + (reply[i] - '0');
    }
    return size;
}

std::int64_t TNMFTP::BytesReceived() const { return TransferSocket ? TransferSocket->ReceivedCount : 0; }

std::int64_t TNMFTP::BytesSent() const { return TransferSocket ? TransferSocket->SentCount : 0; }

void TNMFTP::OpenDataListener() {
    TransferSocket = std::make_unique<TPowersock>(Pump());
    TransferSocket->Tag = Tag;
    TransferSocket->WaitCancelled = [this] { return WaitCancelled && WaitCancelled(); };
    DropPendingInput();
    TransferSocket->Timeout = Timeout;
    TransferSocket->Port = 0;
    // Only the address the server already talks to: no port is opened on other networks.
    TransferSocket->ListenAddress = LocalAddress();
    if (RemoteAddress.sin_addr.s_addr != 0) TransferSocket->AcceptOnlyFrom = RemoteAddress.sin_addr.s_addr;
    TransferSocket->Listen();
}

void TNMFTP::SendPortCommand(TCmdType type) {
    std::string port = "PORT " + LocalAddressText() + TransferSocket->LocalPortText();
    StatusMessage(1, port);
    std::string reply = Transaction(port);
    if (ReplyCode >= 301 && ReplyCode <= 599) ApplyFailureRule(reply, type, false);
}

void TNMFTP::PrepareDataConnection(TCmdType type) {
    OpenDataListener();
    SendPortCommand(type);
}

void TNMFTP::AcceptDataConnection() {
    int accepted = TransferSocket->Accept();
    TransferSocket->AdoptAcceptedSocket(accepted);
}

void TNMFTP::ReleaseDataConnection() { TransferSocket.reset(); }

// The watchdog ends a data connection that never comes or stops moving; the log says so.
void TNMFTP::RunDataPhase(const std::function<void()>& phase) {
    try {
        phase();
    } catch (...) {
        if (TimedOut) StatusMessage(1, TransferTimedOut);
        throw;
    }
    if (TimedOut) StatusMessage(1, TransferTimedOut);
}

// RETR, STOR and APPE answer with 125 or 150 before the data; a final reply in its place
// means no data connection will come. Nothing is taken for a file, and nothing is owed.
void TNMFTP::RaiseNoDataConnection() {
    const std::string text = "Nothing transferred: the server gave its final reply without opening the data connection";
    StatusMessage(1, text);
    throw platform::Exception(text);
}

void TNMFTP::OpenLocal(const std::function<void()>& open) {
    try {
        open();
    } catch (const platform::EStreamError& error) {
        StatusMessage(1, error.what());
        throw;
    }
}

void TNMFTP::RunTransfer(TCmdType type, bool awaitAbort, const std::function<void()>& steps) {
    auto finish = [&](bool completed) {
        ReleaseDataConnection();
        TransferFileName.clear();
        TPowersock::CaptureAppend = false;
        if (completed && OnSuccess) OnSuccess(type);
        if (awaitAbort && CancelPending) AwaitAbortReply();
    };
    try {
        steps();
    } catch (...) {
        try {
            finish(false);
        } catch (...) {
            // The failure of the transfer is the one that counts.
        }
        throw;
    }
    finish(true);
}

void TNMFTP::ReadTransferReply(const std::string& firstLine, bool unsupportedApplies) {
    lastLine_ = firstLine;
    std::string latest = ReadReplyRest(firstLine, {[this] { return ReadReplyLine(); },
                                                   [this](const std::string& line) {
                                                       StatusMessage(1, line);
                                                       if (TransferTotal == 0) TransferTotal = SizeFromReply(line);
                                                   },
                                                   [this] { return !CancelPending && !TimedOut; }});
    if (ReplyCode >= 301 && ReplyCode <= 599) ApplyFailureRule(latest, ctRetrieve, unsupportedApplies);
}

void TNMFTP::FinishDataReply(bool download, TCmdType type) {
    if (download) {
        TransferTotal = TransferSocket->ReceivedCount;
        StatusMessage(1, "Received " + std::to_string(TransferTotal) + " Bytes");
    }
    bool read = !CancelPending && !TimedOut;
    std::string finalLine;
    WithinOneReplyWait([&] {
        if (read) {
            ReadReplyLine();
            FinalReplyOwed = false;
        }
        finalLine = lastLine_;
        StatusMessage(1, finalLine);
        if (!CancelPending && !TimedOut) SkipContinuationLines(finalLine);
    });
    // The data may all have come and still the server reports the transfer failed.
    int code = ReplyCodeOf(finalLine);
    if (read && code >= 400 && code <= 599) {
        ReplyText = finalLine;
        ReplyCode = code;
        ApplyFailureRule(finalLine, type, false);
    }
}

void TNMFTP::AbortData() {
    if (!TransferSocket) return;
    try {
        TransferSocket->Cancel();
    } catch (...) {
    }
    if (OnTransactionStop) OnTransactionStop(*this);
    try {
        TransferSocket->RequestCloseSocket();
    } catch (...) {
    }
}

void TNMFTP::AwaitAbortReply() {
    CancelPending = false;
    auto deadline = Pump().time().now() + AbortReplyWait;
    std::string received;
    try {
        for (;;) {
            received += Read(0);
            if (!received.empty() || Pump().time().now() > deadline || Terminating()) break;
            WaitCycle();
        }
    } catch (const EAbortError&) {
        // Cancelled once more while waiting: what came so far is reported.
    }
    if (!received.empty()) FinalReplyOwed = false;
    StatusMessage(1, received);
}

bool TNMFTP::ReceiveListingData(const TListingPieces& take) {
    TPowersock& data = *TransferSocket;
    std::int64_t received = 0;
    std::exception_ptr refused;
    // Every piece goes on as it comes, so no buffer grows with the listing.
    auto handOn = [&](std::string_view piece) {
        if (refused) return;
        received += static_cast<std::int64_t>(piece.size());
        try {
            take(piece);
        } catch (...) {
            refused = std::current_exception();
        }
    };
    handOn(data.InStream.view());
    data.InStream.clear();
    data.ReceiveSink = handOn;
    // Each piece is a sign of life, as a download's packets are: the runner's watchdog
    // restarts with it.
    data.ReceivedCount = received;
    data.OnPacketRecvd = OnPacketRecvd;
    data.CountPackets = true;
    if (!CancelPending && !TimedOut) {
        while (data.SocketConnected && !data.CancelPending && !CancelPending && !TimedOut && !Terminating() &&
               !refused)
            WaitCycle();
    }
    if (Terminating()) CancelPending = true;
    bool dataEnded = !data.CancelPending && !CancelPending && !TimedOut;
    if (OnTransactionStop) OnTransactionStop(*this);
    data.RequestCloseSocket();
    data.ReceiveSink = nullptr;
    data.CountPackets = false;
    TransferTotal = received;
    if (refused) {
        try {
            std::rethrow_exception(refused);
        } catch (const std::exception& error) {
            StatusMessage(1, error.what());
            throw;
        }
    }
    // A reset is not the end of the listing: what came is kept, but the listing failed. The
    // server's final reply tells why, so it is read here rather than before the next command.
    if (dataEnded && data.ConnectionError != 0) {
        const std::string text = "Unknown Error No. " + std::to_string(data.ConnectionError);
        StatusMessage(1, "Listing data connection failed: " + text);
        if (FinalReplyOwed) AwaitOwedReply();
        throw ESockError(text);
    }
    return dataEnded;
}

bool TNMFTP::TransferListing(const std::string& verb, const std::string& mask, const TListingPieces& take) {
    CancelPending = false;
    TimedOut = false;
    RequireConnection();
    if (!SocketConnected) return true;
    std::string trimmed = platform::Trim(mask);
    std::string command = trimmed.empty() ? verb : verb + " " + trimmed;
    CheckCommandText(command);
    bool dataEnded = true;
    try {
        PrepareDataConnection(ctList);
        StatusMessage(1, verb + " " + mask);
        std::string reply = TransferTransaction(command);
        if (ReplyCode >= 301 && ReplyCode <= 599) {
            if (ReplyCode >= 500 && ReplyCode <= 502 && OnUnSupportedFunction) OnUnSupportedFunction(ctList);
            ApplyFailureRule(reply, ctList, false);
        }
        TransferTotal = SizeFromReply(reply);
        // Only a 1yz reply opens the data; a final one (226) ends the listing with nothing in it.
        if (IsPreliminaryReply(ReplyCode)) {
            FinalReplyOwed = true;
            if (OnTransactionStart) OnTransactionStart(*this);
            RunDataPhase([&] {
                AcceptDataConnection();
                dataEnded = ReceiveListingData(take);
            });
            if (!CancelPending && !TimedOut) {
                StatusMessage(1, "Received " + std::to_string(TransferTotal) + " Bytes");
                FinishDataReply(false, ctList);
            }
        }
    } catch (...) {
        ReleaseDataConnection();
        throw;
    }
    ReleaseDataConnection();
    return dataEnded;
}

TNMFTP::TListingTransfer TNMFTP::TransferListing(const std::string& verb, const std::string& mask) {
    TListingTransfer result;
    result.DataEnded = TransferListing(verb, mask, [&](std::string_view piece) {
        ListingLimit.CheckBytes(result.Data.size() + piece.size());
        result.Data.append(piece);
    });
    return result;
}

}  // namespace ftpclient
