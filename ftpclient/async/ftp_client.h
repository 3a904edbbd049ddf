#pragma once
// TFtpClient: the asynchronous client with a way to wait. A wrapper starts one request and
// keeps the event pump running until the client is idle again, the time limit has passed
// (then the request is aborted with "426 Timeout"), the application is ending, or the owner
// calls off its waits (then it is aborted with "426 Canceled").
#include "ftpclient/async/custom_ftp_cli.h"

#include <functional>

namespace ftpclient {

class TFtpClient : public TCustomFtpCli {
public:
    explicit TFtpClient(platform::EventPump& pump = platform::EventPump::instance());

    int Timeout = 15;            // seconds of one wait; 0 or less = no limit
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

private:
    void PushDeadline();

    platform::Clock::time_point Deadline{};
};

}  // namespace ftpclient
