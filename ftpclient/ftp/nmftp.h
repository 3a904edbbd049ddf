#pragma once
// TNMFTP: the FTP client on one control connection (a TPowersock), with blocking calls that
// keep the event pump running. Commands share one failure rule; transfers open an active-mode
// data connection (a second TPowersock that listens on the control connection's local
// address, announced by PORT) for each file or listing.
#include "ftpclient/listing/listing_result.h"
#include "ftpclient/listing/remote_listing.h"
#include "ftpclient/listing/server_type.h"
#include "ftpclient/net/psock.h"
#include "platform/exception.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ftpclient {

// The operation kind passed to OnFailure, OnSuccess and OnUnSupportedFunction.
enum TCmdType : std::uint8_t {
    ctCwd = 0,
    ctMkd = 1,
    ctDele = 2,
    ctRmd = 3,
    ctList = 4,
    ctRename = 5,
    ctResumedUploadEnd = 6,
    ctResumedDownloadEnd = 7,
    ctRetrieve = 8,
    ctStore = 9,
    ctAllocate = 12,
    ctOtherCommand = 14,
    ctPwd = 15,
};

enum TMFtpProxyType : std::uint8_t {
    proxyUserAfterLogin = 0,      // USER user@host to the proxy
    proxyProxyUserLoginUser = 1,  // the proxy's own login first, then USER user@host
};

// A failure reply of the server; the message is the reply line as read.
class FTPException : public platform::Exception {
public:
    using platform::Exception::Exception;
};

using TFailureEvent = std::function<void(bool& Handled, TCmdType Trans_Type)>;
using TSuccessEvent = std::function<void(TCmdType Trans_Type)>;
using TNMListItem = std::function<void(const std::string& Listing)>;
using TUnsupportedEvent = std::function<void(TCmdType Trans_Type)>;

// The result of the last listing (its rows, raw lines and the result lists) is the client's own.
class TNMFTP : public TPowersock, public ListingResult {
public:
    explicit TNMFTP(platform::EventPump& pump = platform::EventPump::instance());
    ~TNMFTP() override;

    // Published properties beyond the socket's.
    TNotifyEvent OnConnect;  // the login finished; replaces the socket-level event
    std::string UserID;
    std::string Password;    // never part of a status text
    bool Passive = false;    // stored only: every transfer is active mode
    bool RetrievingList = false;
    TMFtpProxyType ProxyType = proxyUserAfterLogin;
    std::string ProxyUser;
    std::string ProxyPassword;
    TNotifyEvent OnTransactionStart;
    TNotifyEvent OnTransactionStop;
    THandlerEvent OnAuthenticationNeeded;
    THandlerEvent OnAuthenticationFailed;
    TFailureEvent OnFailure;
    TSuccessEvent OnSuccess;
    TNMListItem OnListItem;
    TUnsupportedEvent OnUnSupportedFunction;

    // The data connection of the running transfer; null between transfers.
    std::unique_ptr<TPowersock> TransferSocket;
    // The local file name (without folder) of the running transfer; empty between transfers.
    std::string TransferFileName;
    // Written by the runner before a transfer: the remote file's size as known before it
    // started (SIZE or a listing), -1 when unknown. The progress display reads it, and a binary
    // download that ends short of it fails, as does a binary resume from a longer local file.
    std::int64_t ExpectedSize = -1;
    // A transfer ended before its final reply was read: the next command reads it first, waiting
    // for it as for any reply, so that reply is never taken for the answer to another command.
    bool FinalReplyOwed = false;
    // Reads that owed reply now, if there is one, under the connection time-out alone (a stale
    // time-out of the ended transfer is forgotten). A reply that never comes closes the
    // connection and raises, as for any silent server.
    void SettleOwedReply();

    // The program folder followed by "Remote.dir": where the last listing is kept.
    static std::string RemoteDirFile;
    // Selects the listing's line parser; fstAuto detects it from the next listing.
    TFtpServerType ServerType = TFtpServerType::fstUndetermined;

    // Control connection.
    [[nodiscard]] bool IsConnected() const { return SocketConnected; }
    void Connect() override;
    void Disconnect() override;
    // Sends the command and reads its reply; a 1yz reply is reported and the reply after it is
    // read, until one is final. Returns that reply's first line.
    std::string Transaction(const std::string& command) override;
    std::string SkipContinuationLines(const std::string& line);

    // Commands and the failure rule.
    void ExecuteCommand(const std::string& line);
    void ChangeRemoteDir(const std::string& directory);
    void DeleteRemote(const std::string& name);
    void MakeRemoteDir(const std::string& name);
    void RenameRemote(const std::string& oldName, const std::string& newName);
    // SIZE under TYPE I: byte counts are what callers compare, and some servers refuse SIZE
    // in ASCII mode. The server stays in binary mode; a transfer sends its own type.
    [[nodiscard]] std::int64_t QuerySize(const std::string& name);
    [[nodiscard]] std::string RemoteCurrentDir();
    // Sends TYPE only when the server has not accepted this type on this connection already.
    void SetTransferType(int mode);
    static constexpr int AsciiType = 1;   // the transfer-mode code of TYPE A
    static constexpr int BinaryType = 2;  // the transfer-mode code of TYPE I
    // The transfer-mode code of the type the server last accepted on this connection; 0 when
    // none is known (a new login, a refused TYPE, a free command that may change it).
    [[nodiscard]] int AcceptedTransferType() const { return acceptedType_; }
    void ApplyFailureRule(const std::string& reply, TCmdType type, bool unsupportedApplies);

    // File transfers. A download with `refuseLinks` never writes through a symbolic link
    // standing at the local file's place. A resume at an offset fails in ASCII mode before
    // anything is sent or written.
    void RetrieveFile(const std::string& remote, const std::string& local, bool refuseLinks = false);
    void ResumeRetrieve(const std::string& remote, const std::string& local, bool refuseLinks = false);
    void AppendRetrieve(const std::string& remote, const std::string& local, bool refuseLinks = false);
    void StoreFile(const std::string& local, const std::string& remote);
    void AppendStore(const std::string& local, const std::string& remote);
    void ResumeStore(const std::string& local, const std::string& remote, std::int64_t offset);
    void AbortData() override;
    void AwaitAbortReply();
    [[nodiscard]] std::int64_t BytesReceived() const;
    [[nodiscard]] std::int64_t BytesSent() const;
    [[nodiscard]] static std::int64_t SizeFromReply(std::string_view reply);

    // A listing over its data connection: PORT, the command with the trimmed mask, the
    // server's connection, every byte until it closes (handed to `take` piece by piece as it
    // comes), the final reply. Returns whether the data ended normally: AbortData ends it early
    // and the listing still finishes; a cancel or time-out of the client skips the final reply.
    // An exception of `take` (EListingTooLong) drops the data connection, is reported as a
    // status and raised; the final reply is then owed. Parsing, OnListItem and OnSuccess are
    // the caller's.
    using TListingPieces = std::function<void(std::string_view piece)>;
    bool TransferListing(const std::string& verb, const std::string& mask, const TListingPieces& take);
    // The same into memory, at most ListingLimit.bytes of it.
    struct TListingTransfer {
        std::string Data;
        bool DataEnded = true;
    };
    [[nodiscard]] TListingTransfer TransferListing(const std::string& verb, const std::string& mask);
    [[nodiscard]] std::string List(const std::string& mask) { return TransferListing("LIST", mask).Data; }
    [[nodiscard]] std::string Nlist(const std::string& mask) { return TransferListing("NLST", mask).Data; }
    // Bounds every listing; a longer one fails with EListingTooLong.
    ListingLimits ListingLimit;

    // LIST of the current remote folder (or what the mask selects) into the result lists and
    // "Remote.dir"; in automatic mode the listing also settles ServerType. Only entries whose
    // name matches a non-empty mask are kept.
    void ListRemote(const std::string& mask);

    // Steps of a data connection, shared by the transfers and the listing.
    void PrepareDataConnection(TCmdType type);
    void AcceptDataConnection();
    void ReleaseDataConnection();
    void ReadTransferReply(const std::string& firstLine, bool unsupportedApplies);
    void FinishDataReply(bool download, TCmdType type);

private:
    // Why the last wait for a reply line ended without one, besides a cancel.
    enum class ReplyExpiry { None, ConnectionTimeOut, TransferTimeOut };

    // While it lives, the wait for a reply line also ends once the connection time-out
    // (Timeout; 0 = none) has passed, or when the client is timed out (ForceTimeout).
    class ReplyBound {
    public:
        explicit ReplyBound(TNMFTP& ftp);
        ~ReplyBound();
        ReplyBound(const ReplyBound&) = delete;
        ReplyBound& operator=(const ReplyBound&) = delete;

    private:
        TNMFTP& ftp_;
        std::function<bool()> outer_;
    };

    enum class DownloadKind { Whole, Resume, Append };
    enum class UploadVerb { Store, Append };

    void SendLoginCommand(const std::string& command);
    // The command that opens a transfer or listing: its 1yz reply is the go-ahead for the data.
    std::string TransferTransaction(const std::string& command);
    // Takes the first reply from `firstReply`, then reads on while the latest reply is 1yz; the
    // final reply's first line becomes ReplyText and gives ReplyCode. The final reply is due
    // within Timeout of the start: 1yz replies do not extend the wait.
    std::string AwaitFinalReply(const std::function<std::string()>& firstReply);
    // Runs `wait`: all the reply lines it reads are due within Timeout of its start, however
    // many a server sends.
    void WithinOneReplyWait(const std::function<void()>& wait);
    // The data phase of a transfer or listing; when the watchdog (ForceTimeout) ended it, the
    // status says so.
    void RunDataPhase(const std::function<void()>& phase);
    // A transfer whose command got a final reply where a 1yz should open the data: it fails
    // without a data connection, and nothing is owed.
    [[noreturn]] void RaiseNoDataConnection();
    // Every reply line of the server is read here, under a ReplyBound; raises when its wait
    // was called off or ran out of time.
    std::string ReadReplyLine() override;
    // After a wait for a reply: one that ran out of time closes the connection and raises,
    // one that was called off raises and leaves its reply owed.
    void CheckReplyWait();
    void DropPendingInput();
    void AwaitOwedReply();
    void OpenDataListener();
    void SendPortCommand(TCmdType type);
    void Download(const std::string& remote, const std::string& local, DownloadKind kind, bool refuseLinks);
    void Upload(const std::string& local, const std::string& remote, UploadVerb verb);
    // Runs a transfer's steps; then, on every path, releases the data connection and forgets
    // the transfer's file name, and when the steps completed, reports OnSuccess.
    void RunTransfer(TCmdType type, bool awaitAbort, const std::function<void()>& steps);
    [[nodiscard]] bool ExpectedSizeCounts() const;
    void CheckResumeType(std::int64_t offset);
    void CheckResumeOffset(std::int64_t localSize);
    void CheckDownloadLength(std::int64_t offset);
    // Runs `open`, the transfer's first look at its local file; a failure of it (a missing
    // file, a device, pipe or socket, a link where none is taken) is told in the status before
    // it is raised, so every command shows why its file was refused.
    void OpenLocal(const std::function<void()>& open);
    bool ReceiveListingData(const TListingPieces& take);

    std::string lastLine_;  // the last reply line read on the control connection
    ReplyExpiry replyExpiry_ = ReplyExpiry::None;  // set by a ReplyBound that ended its wait
    // While set, a ReplyBound counts the connection time-out from here, not from its own start.
    std::optional<platform::Clock::time_point> replyWaitStart_;
    int acceptedType_ = 0;  // see AcceptedTransferType
};

// The status and message of a transfer or listing that the watchdog (ForceTimeout) ended.
inline constexpr char TransferTimedOut[] = "Transfer timed out...";

// The file name of a local path: what follows its last "/" or "\".
[[nodiscard]] std::string FileNamePart(const std::string& path);

}  // namespace ftpclient
