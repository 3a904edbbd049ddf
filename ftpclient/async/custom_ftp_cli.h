#pragma once
// TCustomFtpCli: an FTP client that never blocks. A call sends one command or starts a
// sequence of steps and returns; replies arrive through the control socket's events, and
// every request ends with OnRequestDone, posted to the client's own message window so that
// it never fires inside the call that started the request. Data connections are active
// mode: the client listens and sends PORT, and accepts only its server's address.
#include "ftpclient/async/ftp_cli_types.h"
#include "ftpclient/async/message_window.h"
#include "ftpclient/async/wsocket.h"
#include "ftpclient/net/local_file.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace ftpclient {

class TCustomFtpCli;

using TFtpDisplay = std::function<void(TCustomFtpCli& Sender, std::string& Msg)>;
using TFtpCommand = std::function<void(TCustomFtpCli& Sender, std::string& Cmd)>;
using TFtpNotify = std::function<void(TCustomFtpCli& Sender)>;
using TFtpProgress = std::function<void(TCustomFtpCli& Sender, std::int64_t Count, bool& Abort)>;
using TSessionEvent = std::function<void(TCustomFtpCli& Sender, std::uint16_t Error)>;
using TFtpRequestDone = std::function<void(TCustomFtpCli& Sender, TFtpRequest RqType, std::uint16_t Error)>;
using TFtpReadyToTransmit = std::function<void(TCustomFtpCli& Sender, bool& bCancel)>;

class TCustomFtpCli {
public:
    explicit TCustomFtpCli(platform::EventPump& pump = platform::EventPump::instance());
    virtual ~TCustomFtpCli();
    TCustomFtpCli(const TCustomFtpCli&) = delete;
    TCustomFtpCli& operator=(const TCustomFtpCli&) = delete;

    // Properties.
    std::string HostName;
    std::string Port = "ftp";
    std::string UserName;
    std::string PassWord;
    std::string HostDirName;
    std::string HostFileName;
    std::string LocalFileName;  // also the new name of RNTO and the whole line of IssueQuote
    bool DisplayFlag = false;   // stored only
    bool DisplayFileFlag = false;
    [[nodiscard]] bool Binary() const { return TypeChar == 'I'; }
    void SetBinary(bool binary) { TypeChar = binary ? 'I' : 'A'; }
    [[nodiscard]] const std::string& ErrorMessage() const { return ErrorMessage_; }
    // Stored for callers; Linux has no share modes, so the local file is opened normally.
    [[nodiscard]] TFtpShareMode ShareMode() const;
    void SetShareMode(TFtpShareMode mode);

    TFtpDisplay OnDisplay;
    TFtpDisplay OnDisplayFile;
    TFtpCommand OnCommand;
    TFtpNotify OnResponse;
    TFtpProgress OnProgress;
    TSessionEvent OnSessionConnected;
    TSessionEvent OnSessionClosed;
    TFtpRequestDone OnRequestDone;
    TFtpNotify OnStateChange;
    TFtpReadyToTransmit OnReadyToTransmit;

    // Single steps.
    virtual void OpenControl();
    virtual void IssueUser();
    virtual void IssuePass();
    virtual void IssueCwd();
    virtual void IssueCdup();
    virtual void IssuePwd();
    virtual void IssueSyst();
    virtual void IssueSize();
    virtual void IssueType();
    virtual void IssueTypeBinary();
    virtual void IssueTypeAscii();
    virtual void IssueMkd();
    virtual void IssueRmd();
    virtual void IssueDele();
    virtual void IssueRnfr();
    virtual void IssueRnto();
    virtual void IssueQuote();
    virtual void IssueRest();
    virtual void IssuePort();
    virtual void IssueQuit();
    virtual void IssueRetr();
    virtual void IssueList();
    virtual void IssueNlst();
    virtual void IssueStor();
    virtual void IssueAppe();

    // Sequences.
    virtual void RequestLogin();
    virtual void RequestSessionGet();
    virtual void RequestSessionResumeGet();
    virtual void RequestSessionPut();
    virtual void RequestSessionAppend();
    virtual void RequestSessionList();
    virtual void RequestSessionNameList();
    virtual void RequestSessionSyst();
    virtual void RequestSessionSize();
    virtual void RequestSessionMkd();
    virtual void RequestSessionRmd();
    virtual void RequestSessionDelete();
    virtual void RequestSessionRename();
    virtual void RequestSessionQuote();
    virtual void RequestGet();
    virtual void RequestResumeGet();
    virtual void RequestPut();
    virtual void RequestAppend();
    virtual void RequestList();
    virtual void RequestNameList();
    virtual void RequestRename();

    virtual void AbortRequest();
    [[nodiscard]] bool IsControlOpen() const { return ControlSocket->State() != TSocketState::wsClosed; }

    virtual void SendCommand(const std::string& command);
    virtual void DoDisplay(const std::string& text);
    virtual void DoDisplayFile(const std::string& text);
    virtual void DoReadyToTransmit(bool& cancel);
    // OnProgress and its abort; false when the handler asked to abort.
    virtual bool DoProgress();
    virtual void ShowTransferStats();

    // State that callers read.
    [[nodiscard]] TFtpCliState ClientState() const { return ClientState_; }
    [[nodiscard]] TFtpRequest RequestType() const { return RequestType_; }
    [[nodiscard]] int RequestError() const { return RequestError_; }
    [[nodiscard]] int LastReplyCode() const { return LastReplyCode_; }
    [[nodiscard]] const std::string& LastResponse() const { return LastResponse_; }
    [[nodiscard]] TFtpStep CurrentStep() const { return CurrentStep_; }
    [[nodiscard]] std::int64_t SizeResult() const { return SizeResult_; }
    [[nodiscard]] const std::string& DirResult() const { return DirResult_; }
    [[nodiscard]] std::int64_t ByteCount() const { return ByteCount_; }
    [[nodiscard]] std::int64_t ResumeOffset() const { return ResumeOffset_; }
    [[nodiscard]] bool ControlConnected() const { return ControlConnected_; }
    // Where the last open stopped or stands, and the socket error that ended it there (0 = none).
    [[nodiscard]] TFtpOpenStage OpenStage() const { return OpenStage_; }
    [[nodiscard]] std::uint16_t OpenError() const { return OpenError_; }
    [[nodiscard]] TWSocket& ControlSocketRef() { return *ControlSocket; }
    [[nodiscard]] TWSocket& DataSocketRef() { return *DataSocket; }
    [[nodiscard]] platform::EventPump& Pump() const { return pump_; }

    static constexpr std::size_t ReceiveBufferSize = 4096;
    static constexpr std::size_t SendBlockSize = 1514;

protected:
    using Handler = void (TCustomFtpCli::*)();

    void SetClientState(TFtpCliState state);
    void SetErrorMessageOnce(const std::string& text);
    void CheckReady() const;
    void ExecuteStep(TFtpRequest request, const std::string& command, Handler done,
                     std::initializer_list<int> okCodes);
    void StartSequence(TFtpRequest request, TFtpStepSet steps);
    void RunNextStep();
    void RunStep(TFtpStep step);
    void AbandonSequence();
    void FinishRequest(int code);
    void StepReplyReceived();
    void ParseReplyData();
    void CloseControlAfterQuit();
    // The reply number of LastResponse; false for lines that do not end a reply.
    [[nodiscard]] bool TakeFinalReplyCode();

    // Control connection events.
    void HandleDnsLookupDone(std::uint16_t error);
    void HandleSessionConnected(std::uint16_t error);
    void HandleControlData(std::uint16_t error);
    void RefuseOverlongReply();
    void HandleSessionClosed(std::uint16_t error);
    void HandleGreetingLine(std::uint16_t error, bool& stop);
    void FailSocketStep(std::uint16_t error);
    void HandleMessage(int message, std::intptr_t wParam);

    // Data transfers.
    void BeginReceive(const char* verb, TFtpRequest request);
    void BeginSend(bool append);
    void ReceivePreliminaryReply();
    void ReceiveFinalReply();
    void SendPreliminaryReply();
    void SendFinalReply();
    // The accepted connection's handle, or -1 when none came from the server's address.
    [[nodiscard]] int AcceptDataConnection();
    void RefuseBadCommand(const std::string& command) const;
    void FailPreliminaryReply();
    void AcceptForReceive();
    void AcceptForSend();
    void DataAvailable();
    void DiscardData();
    void SendNextBlock(std::uint16_t error);
    void ReceiveClosed(std::uint16_t error);
    void SendClosed(std::uint16_t error);
    void CompleteReceive();
    void CompleteSend();
    void CloseDataSocket();
    void CloseLocalFile();

    platform::EventPump& pump_;
    std::unique_ptr<TMessageWindow> MessageWindow;
    std::unique_ptr<TWSocket> ControlSocket;
    std::unique_ptr<TWSocket> DataSocket;

    TFtpCliState ClientState_ = fcsIdle;
    int LastReplyCode_ = 0;
    int RequestError_ = 0;
    int SequenceError = 0;
    TFtpStepSet PendingSteps;
    TFtpStep CurrentStep_ = stepNone;
    bool InSequence = false;
    TFtpRequest RequestType_ = rqOpen;
    bool RequestFinished = false;
    std::array<int, 17> OkCodes{};
    // The step's command opens a data transfer: its 1yz reply ends the step.
    bool StepOpensData = false;
    Handler ReplyHandler = nullptr;
    Handler StepDoneHandler = nullptr;
    Handler SequenceHandler = nullptr;

    std::array<char, ReceiveBufferSize + 1> ReceiveBuffer{};
    std::size_t ReceiveCount = 0;
    std::string LastResponse_;
    std::string SavedResponse;
    int SavedReplyCode = -1;
    std::string ErrorMessage_;

    bool ControlConnected_ = false;
    TFtpOpenStage OpenStage_ = TFtpOpenStage::Lookup;
    std::uint16_t OpenError_ = 0;
    char TypeChar = 'I';
    std::uint16_t ShareFlags = 16;
    bool AppendMode = false;
    std::int64_t SizeResult_ = 0;
    std::string DirResult_;
    std::int64_t ResumeOffset_ = 0;

    // The running transfer.
    LocalFile LocalFileStream;
    std::string DataVerb;
    std::array<char, SendBlockSize> SendBlock{};
    std::int64_t ByteCount_ = 0;
    bool FinalReplyArrived = false;
    bool ReceiveDataClosed = false;
    bool SendDataClosed = false;
    bool SendAtEnd = false;
    bool SendAllowed = false;
    std::uint16_t DataCloseError = 0;
    // A failure on our side of the transfer (local file, receive error, abort); the data
    // connection then closes cleanly, so its close error alone would report success.
    std::uint16_t TransferError = 0;
    platform::Clock::time_point DataStartTick{};
    platform::Clock::time_point DataEndTick{};
    Handler AcceptHandler = nullptr;
};

}  // namespace ftpclient
