#pragma once
// TBetweenServers: the hidden window of one server-to-server copy. It holds two waiting FTP
// clients, the source (FTP1, the runner's own server) and the destination (FTP2). The source
// first shows with SIZE that it has the file; the destination is put into passive mode, the
// source gets PORT with the destination's passive address, then STOR goes to the destination
// and RETR to the source at once, and the two servers move the data between themselves. The
// passive address is only ever sent to the source; this side never connects to it.
#include "ftpclient/async/ftp_client.h"
#include "ftpclient/async/message_window.h"
#include "runner/run/between_servers_memo.h"

#include <memory>
#include <string>

namespace runner {

class ScriptRunner;

inline constexpr int WM_BETWEEN_TRANSFER = 1024 + 1480;
inline constexpr int WM_BETWEEN_DONE = 1024 + 1482;

// The six numbers of the destination's last 227 reply; kept across copies.
const std::string& PasvAddress();

class TBetweenServers {
public:
    explicit TBetweenServers(ScriptRunner& runner);
    ~TBetweenServers();
    TBetweenServers(const TBetweenServers&) = delete;
    TBetweenServers& operator=(const TBetweenServers&) = delete;

    std::string SourceHost, SourceUser, SourcePassword, SourceDir, SourcePort;
    std::string DestinationHost, DestinationUser, DestinationPassword, DestinationDir, DestinationPort;
    std::string SourceFileName, DestinationFileName;
    bool SourceDone = false;
    bool DestinationDone = false;

    ftpclient::TFtpClient FTP1;
    ftpclient::TFtpClient FTP2;

    // False when a reply did not come within the connection time-out.
    [[nodiscard]] bool ConnectSource();
    [[nodiscard]] bool ConnectDestination();
    void RequestTransfer();

    // The three steps and the wait; stops at once when the run is cancelled. A copy whose two
    // ends are one file is refused. True only for a copy both servers reported complete.
    [[nodiscard]] bool Copy();

    // Runs the pump until both servers have given their final reply to RETR and STOR, the copy
    // could not start, one of them refused, failed or closed, the run is cancelled, the
    // application ends, or a server did not begin its transfer within the connection
    // time-out. True only for a copy both servers reported complete.
    [[nodiscard]] bool WaitForCopy();

    [[nodiscard]] const BetweenServersMemo& Memo() const { return *Memo1; }

private:
    // What one server answered to its RETR or STOR.
    struct CopySide {
        bool Answered = false;    // a complete reply line came
        bool Preliminary = false; // it began the transfer (1xx)
        int FinalReply = 0;       // the first final reply (200 and above)
        std::string FinalText;
        // A positive final reply came in place of 150 or 125: no data connection was opened.
        [[nodiscard]] bool WithoutData() const { return FinalReply >= 200 && FinalReply <= 299 && !Preliminary; }
    };

    void FTP2Display(ftpclient::TCustomFtpCli& sender, std::string& message);
    void FTP1Response(ftpclient::TCustomFtpCli& sender);
    void FTP1RequestDone(ftpclient::TFtpRequest request);
    void FTP2RequestDone(ftpclient::TFtpRequest request);
    void HandleMessage(int message);
    void StartTransfer();
    [[nodiscard]] bool LogInAndChangeDir(ftpclient::TFtpClient& client, const char* side, const std::string& host,
                                         const std::string& user, const std::string& password,
                                         const std::string& port, const std::string& dir);
    // Logs a line and adds it to the memo.
    void Note(const std::string& line);
    void PumpForSeconds(int seconds);
    [[nodiscard]] bool CopyFinished() const;
    [[nodiscard]] bool Cancelled() const;
    // A side did not take a command that the copy needs: a line says which and why, and the
    // copy does not start.
    void RefuseStart(const ftpclient::TFtpClient& client, const char* side, const std::string& command);
    // False, with a line naming the side and the command, when the client's last wait ran out
    // of time; the copy then does not start.
    [[nodiscard]] bool Answered(const ftpclient::TFtpClient& client, const char* side);
    void NoReply(const ftpclient::TFtpClient& client, const char* side);
    // False, with a line saying whether the host could not be resolved or reached and why,
    // when the login left no connection; the copy then does not start.
    [[nodiscard]] bool Reached(const ftpclient::TFtpClient& client, const char* side);
    // The source answers SIZE for the file (or has no SIZE at all) before the destination's
    // file is touched; a refusal ends the copy with the source's reply.
    [[nodiscard]] bool SourceHasTheFile();
    // Both connections lead to one server and port, and their folders make one file of the
    // two names: a line says so and the copy does not start. False also when a side stopped
    // answering.
    [[nodiscard]] bool DistinctFilesReached();
    void RefuseOneFile(const std::string& path);
    void CheckFirstReplies();
    // A line for a side whose RETR or STOR did not complete.
    void NoteUnfinished(const ftpclient::TFtpClient& client, const CopySide& copy, const char* side,
                        const char* verb);

    ScriptRunner& runner_;
    std::unique_ptr<BetweenServersMemo> Memo1;
    ftpclient::TMessageWindow window_;
    bool SourceArmed = false;
    bool DestinationArmed = false;
    CopySide source_;
    CopySide destination_;
    bool TransferNotStarted = false;
};

}  // namespace runner
