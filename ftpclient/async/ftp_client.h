#pragma once
// TFtpClient: the asynchronous client with a way to wait. A wrapper starts one request and
// keeps the event pump running until the client is idle again, a reply is later than the time
// limit (then the request is aborted with "426 Timeout"), the application is ending, or the
// owner calls off its waits (then it is aborted with "426 Canceled").
#include "ftpclient/async/custom_ftp_cli.h"

#include <functional>
#include <string>

namespace ftpclient {

class TFtpClient : public TCustomFtpCli {
public:
    explicit TFtpClient(platform::EventPump& pump = platform::EventPump::instance());

    // Milliseconds that each reply (the greeting, or the answer to a command) is waited for;
    // 0 or less = no limit.
    int Timeout = 15000;
    // One event pump serves every socket here, so a wait always runs the whole pump.
    bool MultiThreaded = false;
    // Asked by every wait: true aborts the running request (a cancelled run).
    std::function<bool()> WaitCancelled;

    [[nodiscard]] bool LoginAndWait();
    [[nodiscard]] bool CwdAndWait();
    [[nodiscard]] bool QuoteAndWait();

    // Starts the request and waits; any exception makes the result false.
    [[nodiscard]] virtual bool RunAndWait(void (TCustomFtpCli::*request)());
    [[nodiscard]] virtual bool WaitUntilReady();
    bool DoProgress() override;
    void OpenControl() override;
    void SendCommand(const std::string& command) override;

    // The reply owed to the last command sent (or, before any, the greeting) is later than
    // Timeout. Also usable for a request nobody waits for.
    [[nodiscard]] bool ReplyOverdue() const;
    // The last wait ended because a reply was overdue.
    [[nodiscard]] bool TimedOut() const { return TimedOut_; }
    // The verb of the last command sent; empty while the greeting is owed.
    [[nodiscard]] const std::string& AwaitedCommand() const { return AwaitedCommand_; }

private:
    void PushDeadline();

    platform::Clock::time_point Deadline{};
    bool TimedOut_ = false;
    std::string AwaitedCommand_;
};

}  // namespace ftpclient
