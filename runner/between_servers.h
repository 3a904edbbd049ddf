#pragma once
// TBetweenServers: the hidden window of one server-to-server copy. It holds two waiting FTP
// clients, the source (FTP1, the runner's own server) and the destination (FTP2). The
// destination is put into passive mode, the source gets PORT with the destination's passive
// address, then STOR goes to the destination and RETR to the source at once, and the two
// servers move the data between themselves. The passive address is only ever sent
// to the source; this side never connects to it.
#include "ftpclient/async/ftp_client.h"
#include "ftpclient/async/message_window.h"
#include "runner/between_servers_memo.h"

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

    void btnConnect1Click();
    void btnConnect2Click();
    void btnTransferClick();

    // Runs the pump until both servers have given their final reply to RETR and STOR, one of
    // them failed or closed, the run is cancelled, the application ends, or a first reply is
    // owed and neither server said anything for the clients' time limit. True only for a copy
    // both servers reported complete.
    [[nodiscard]] bool WaitForCopy();

    [[nodiscard]] const BetweenServersMemo& Memo() const { return *Memo1; }

private:
    void FTP2Display(ftpclient::TCustomFtpCli& sender, std::string& message);
    void FTP1Response(ftpclient::TCustomFtpCli& sender);
    void FTP1RequestDone(ftpclient::TFtpRequest request);
    void FTP2RequestDone(ftpclient::TFtpRequest request);
    void HandleMessage(int message);
    void StartTransfer();
    static void LogInAndChangeDir(ftpclient::TFtpClient& client, const std::string& host, const std::string& user,
                                  const std::string& password, const std::string& port, const std::string& dir);
    // Logs a line and adds it to the memo.
    void Note(const std::string& line);
    void PumpForSeconds(int seconds);
    [[nodiscard]] bool CopyFinished() const;

    ScriptRunner& runner_;
    std::unique_ptr<BetweenServersMemo> Memo1;
    ftpclient::TMessageWindow window_;
    bool SourceArmed = false;
    bool DestinationArmed = false;
    // Whether each server has answered its RETR or STOR, and its first final reply (200 and above).
    bool SourceAnswered = false;
    bool DestinationAnswered = false;
    int SourceFinalReply = 0;
    int DestinationFinalReply = 0;
    bool TransferNotStarted = false;
    platform::Clock::time_point lastActivity_{};
};

}  // namespace runner
