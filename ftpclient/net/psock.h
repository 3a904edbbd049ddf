#pragma once
// TPowersock: one TCP socket whose operations block their caller while the GUI thread's
// event pump keeps running. Every wait is a cycle of "poll at most 2 ms, then one pass of
// the pump" that ends on flags the socket's notification handlers set (connected, data
// buffered, everything sent, closed), on Cancel, on the time-out, or when the application
// terminates. Notifications arrive as the four socket messages, addressed to the object by
// its id, so a message for a destroyed socket is dropped.
#include "ftpclient/net/byte_buffer.h"
#include "ftpclient/net/local_file.h"
#include "ftpclient/net/sock_errors.h"
#include "ftpclient/net/splice_pipe.h"
#include "ftpclient/net/thread_timer.h"
#include "platform/event_pump.h"

#include <netinet/in.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ftpclient {

class HostLookup;
class TPowersock;

// The socket messages: selected notifications, lookup completion and accept, and the two
// messages a socket posts to itself to go on sending or reading.
inline constexpr int WM_PSOCK_SELECT = 1125;
inline constexpr int WM_PSOCK_LISTEN = 1126;
inline constexpr int WM_PSOCK_WRITE = 1127;
inline constexpr int WM_PSOCK_READ = 1128;

// Notification bits of a socket.
inline constexpr int FD_READ = 1;
inline constexpr int FD_WRITE = 2;
inline constexpr int FD_OOB = 4;
inline constexpr int FD_ACCEPT = 8;
inline constexpr int FD_CONNECT = 16;
inline constexpr int FD_CLOSE = 32;
inline constexpr int FD_ALL_EVENTS = 63;

// Every receive and every send of buffered bytes moves at most this many bytes.
inline constexpr std::size_t PieceSize = 16383;
// While a file is captured or sent, pieces are larger: a file transfer moves gigabytes, and
// per-piece work (notifications, packet events, system calls) must not cost more than the copy.
inline constexpr std::size_t FilePieceSize = 256 * 1024;
// How many bytes of a file one notification moves at most before the next wait, so the
// application stays responsive during a fast transfer.
inline constexpr std::size_t FileBurst = 4 * 1024 * 1024;
// Write copies at most this many characters of a text.
inline constexpr std::size_t LineBufferSize = 16384;

struct TSocketMessage {
    int Msg = 0;     // one of the four messages
    int Event = 0;   // a notification bit, for WM_PSOCK_SELECT and WM_PSOCK_LISTEN
    int Error = 0;   // Windows Sockets number; 0 = none
};

using TNotifyEvent = std::function<void(TPowersock& Sender)>;
using THandlerEvent = std::function<void(bool& Handled)>;
using TOnHostResolved = std::function<void(TPowersock& Sender)>;
using TOnStatus = std::function<void(TPowersock& Sender, const std::string& Status)>;
using TOnErrorEvent =
    std::function<void(TPowersock& Sender, std::uint16_t Errno, const std::string& Errmsg)>;

// Field n (from 1) of a text split at single separator characters; empty when there is none.
[[nodiscard]] std::string NthField(std::string_view text, char separator, int n);

class TPowersock {
public:
    explicit TPowersock(platform::EventPump& pump = platform::EventPump::instance());
    virtual ~TPowersock();
    TPowersock(const TPowersock&) = delete;
    TPowersock& operator=(const TPowersock&) = delete;

    // Published properties.
    std::string Host;
    int Port = 0;             // remote port for Connect; local port for Listen (0 = any)
    int Timeout = 0;          // ms for the host lookup and the connect; 0 = no limit
    int ReportLevel = 0;      // OnStatus gets the texts at or below it
    TNotifyEvent OnDisconnect;
    TNotifyEvent OnConnect;
    THandlerEvent OnInvalidHost;
    TOnHostResolved OnHostResolved;
    TOnStatus OnStatus;
    TNotifyEvent OnConnectionFailed;
    TNotifyEvent OnPacketRecvd;
    TNotifyEvent OnPacketSent;
    TOnErrorEvent OnError;
    THandlerEvent OnConnectionRequired;
    std::string Proxy;        // when set, Connect goes here instead of Host
    int ProxyPort = 0;
    TNotifyEvent OnAborted;   // ReadLn ended by cancel; the read handler saw a cancel
    int Tag = 0;
    // Asked by every wait: while it says true, each wait ends at once as if the application
    // were ending. The owner calls off all waits with it (a cancelled run), unlike Cancel,
    // which every operation clears at its start.
    std::function<bool()> WaitCancelled;

    // Connection and line I/O.
    virtual void Connect();
    virtual void Disconnect();
    virtual std::string Transaction(const std::string& command);
    virtual void AbortData() {}
    void InitWinsock();
    void ResolveHost();
    // Waits at most Timeout for the lookup of a name; its IPv4 address in network order.
    // Raises "Host Lookup Timed Out", "Host Lookup Canceled" or "Host Lookup Failed".
    [[nodiscard]] std::uint32_t LookUpHost(const std::string& name);
    void RequireConnection();
    void Cancel();
    void SendBuffer(const char* buffer, std::uint16_t length);
    void Write(std::string_view text);
    void Writeln(std::string_view text);
    [[nodiscard]] std::string Read(std::uint16_t count);
    // A line longer than MaxReplyLineLength is reported at level 1, closes the connection and
    // raises ESockError.
    [[nodiscard]] std::string ReadLn();

    // Status, errors and the time-out.
    void StatusMessage(int level, const std::string& text);
    void LookupErrorMessage(std::uint16_t error, std::string& text);
    void CheckSocketError(std::uint16_t expectedError, std::string& text);
    void TimerOn();
    void TimerOff();
    void TimerFired();
    void ForceTimeout();

    // Addresses for an FTP PORT command.
    [[nodiscard]] std::string LocalAddressText() const;
    [[nodiscard]] std::string LocalPortText() const;
    // The socket's local IPv4 address (network byte order); 0 when it has none.
    [[nodiscard]] std::uint32_t LocalAddress() const;

    // Notifications, listening and stream transfer.
    void HandleSocketMessage(const TSocketMessage& message);
    void ReadToStream();
    void WriteFromStream();
    void RequestCloseSocket();
    void SendFile(const std::string& fileName);
    // Sends a file its caller opened, so that the size it took and the data sent are one file's.
    void SendFile(LocalFile source);
    void SendStream(std::string_view stream);
    // With `refuseLinks`, a symbolic link at the end of the file's path is never followed.
    void CaptureFile(const std::string& fileName, bool refuseLinks = false);
    void Listen();
    [[nodiscard]] virtual int Accept();
    // Puts an accepted connection into this instance in place of its listening socket.
    void AdoptAcceptedSocket(int acceptedSocket);
    // Sets the linger option of the current socket.
    void SetLinger(bool on, int seconds);

    // While set, CaptureFile appends to the existing file instead of creating it.
    static bool CaptureAppend;
    // How many instances hold the socket layer.
    static int WinsockUsers;

    // State that callers and handlers read.
    bool SocketConnected = false;
    bool CancelPending = false;
    bool TimedOut = false;
    bool LastEventOk = false;
    bool AsyncDone = false;
    bool SendComplete = false;
    bool CountPackets = false;
    bool StreamIsFile = false;
    bool HandlerBusy = false;
    bool Destroying = false;
    int LastSocketError = 0;
    std::int64_t SentCount = 0;
    std::int64_t ReceivedCount = 0;
    std::int64_t TransferTotal = 0;
    std::string LastStatus;
    std::string ReplyText;
    int ReplyCode = 0;
    sockaddr_in RemoteAddress{};
    // Bound by Listen: the data listener of an FTP client takes its control connection's
    // local address; 0 means every local address.
    std::uint32_t ListenAddress = 0;
    // When set, Accept takes a connection only from this peer address and closes any other:
    // a data connection must come from the server the client talks to.
    std::optional<std::uint32_t> AcceptOnlyFrom;
    std::vector<std::string> WinsockInfo;
    ByteBuffer InStream;       // received bytes that no read has taken yet
    // Set on a connection that speaks in lines (FTP control, SMTP): a line that outgrows
    // MaxReplyLineLength while nothing reads (during a transfer) is cut off as it comes, so
    // unread replies never grow without bound; the next ReadLn refuses it.
    bool LinesOnly = false;
    // While set, received bytes go here as they come instead of into InStream (a listing
    // parsed as it arrives). It must not throw.
    std::function<void(std::string_view bytes)> ReceiveSink;
    int SocketHandle = -1;     // -1 = none
    TThreadTimer TimeoutTimer;

    // Why the last connection or transfer ended badly, beyond what the flags say: a reset
    // or failed send of the connection, or a failure of the local file. Cleared when a new
    // connection is made.
    std::uint16_t ConnectionError = 0;

    [[nodiscard]] platform::EventPump& Pump() const { return pump_; }
    // The instance with that id, or null when it is gone.
    [[nodiscard]] static TPowersock* Find(std::uint64_t id);

protected:
    // One cycle of a wait: poll for at most 2 ms, then one pass of the pump.
    void WaitCycle();
    // The line Transaction takes as its reply; a client bounds or checks that wait here.
    virtual std::string ReadReplyLine() { return ReadLn(); }
    // The application is ending, or the owner called off every wait (WaitCancelled).
    [[nodiscard]] bool Terminating() const { return pump_.terminated() || (WaitCancelled && WaitCancelled()); }
    // Replaces the socket by a fresh one without any report (after a failed connect).
    void ReplaceSocket();

private:
    enum class LinkState { Idle, Connecting, Connected, Listening };

    // A new non-blocking stream socket; with resetOnClose its close resets the connection.
    int OpenSocket(bool resetOnClose);
    void CloseHandle();
    void SelectNotifications(int mask, int message);
    void UpdateWatch();
    void OnPoll(short revents);
    void Post(int message, int event = 0, int error = 0);
    void StartConnect();
    void DrainOnClose();
    void AppendReceived(const char* bytes, std::size_t count);
    void AppendLineBytes(const char* bytes, std::size_t count);
    void CountReceived(std::size_t count);
    [[nodiscard]] bool ReceivePiece(std::size_t& got);
    // Receives one piece and stores it (capture file or InStream); `asked` is the most it
    // could have been. False with errno set when the receive failed.
    [[nodiscard]] bool ReceiveAndStore(std::size_t& got, std::size_t& asked);
    [[nodiscard]] bool SpliceIntoCapture(std::size_t& got);
    void WaitForSend();
    void RaiseSendFailure();
    [[noreturn]] void RefuseOverlongLine();
    [[nodiscard]] std::size_t NextOutPiece(char* piece);
    // Sends the next piece; false when nothing was sent.
    [[nodiscard]] bool SendPiece(std::size_t& sent);
    enum class DirectSend { Sent, NotSent, Unsupported };
    [[nodiscard]] DirectSend SendFileDirect(std::size_t& sent);
    [[nodiscard]] bool SendResult(ssize_t result, std::size_t& sent);
    // Accounts for sent bytes; true when more are waiting.
    [[nodiscard]] bool TakeSentBytes(std::size_t sent);
    [[nodiscard]] std::size_t CurrentPieceSize() const { return StreamIsFile ? FilePieceSize : PieceSize; }
    void OnLookupDone(std::uint16_t error, std::uint32_t address);

    platform::EventPump& pump_;
    std::uint64_t objectId_;
    platform::EventPump::Id watchId_ = 0;
    int watchedSocket_ = -1;
    LinkState state_ = LinkState::Idle;
    int selectMask_ = 0;
    int selectMessage_ = WM_PSOCK_SELECT;
    bool writeBlocked_ = false;
    bool acceptSignalled_ = false;
    bool readDeferred_ = false;
    bool writeDeferred_ = false;
    bool sendFailed_ = false;
    bool holdsWinsock_ = false;
    ByteBuffer outStream_;        // bytes waiting to be sent
    std::string refusedLine_;     // the refusal of a line cut off as it came, until ReadLn reports it
    LocalFile sendSource_;        // the file of SendFile
    LocalFile captureSink_;       // the file of CaptureFile
    SplicePipe capturePipe_;      // open while CaptureFile can move data without copying it
    bool sendDirect_ = false;     // SendFile's pieces go by sendfile
    std::exception_ptr fileError_;  // a failure of the local file during a transfer
    std::vector<char> piece_;     // one receive or send piece, allocated once
    std::size_t lastPieceLength_ = 0;
    char lineBuffer_[LineBufferSize + 1] = {};
    std::unique_ptr<HostLookup> lookup_;
    std::uint32_t lookupAddress_ = 0;
};

}  // namespace ftpclient
