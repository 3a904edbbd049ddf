#pragma once
// The run's FTP connection as transfers see it: the client, the transfer watchdog and the FTP
// settings, with the log, flags and event pump that a transfer reports to and waits on.
#include "ftpclient/ftp/nmftp.h"
#include "platform/event_pump.h"
#include "runner/run/run_log.h"
#include "runner/run/run_state.h"
#include "runner/run/transfer_watch.h"

#include <cstdint>
#include <memory>

namespace runner {

class FtpSession {
public:
    FtpSession(platform::EventPump& pump, RunLog& log, RunState& state);
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // The FTP settings every run starts with.
    void ResetFtpSettings();

    // The transfer watchdog TTimeOut: armed around each transfer, fired when neither a status
    // text nor a packet came for the interval.
    void StartTransferWatch(int intervalMs);
    // Arms the watchdog for what comes next. The final reply that an ended transfer or listing
    // still owes is read first, with the watchdog stopped: it is waited for under the
    // connection time-out alone. When it never comes the connection is closed (the log says
    // so) and what comes next fails as not connected.
    void ArmWatchAfterOwedReply(int intervalMs);
    void StopTransferWatch();
    void TTimeOutTimer();

    platform::EventPump& pump() { return pump_; }
    RunLog& Log;
    RunState& State;

    // The run's FTP client; null once the runner has closed.
    std::unique_ptr<ftpclient::TNMFTP> FTP;
    TransferWatch TTimeOut;

    // Settings that the interpreter's set-up gives and commands change.
    int TransferTimeoutMs = 120000;
    int HostTzHours = 0;       // added to remote listing dates
    char WildcardChar = '*';   // marks a remote name as a set of names
    int TransferMode = 2;      // 1 ASCII, 2 binary: the TYPE every transfer sends
    bool ForceLowerCase = false;  // the case of uploaded remote names
    bool ForceUpperCase = false;

    // The running transfer as the progress display last showed it.
    std::int64_t TransferredBytes = 0;
    platform::Clock::time_point TransferStartTick{};

private:
    platform::EventPump& pump_;
};

// WATCH for a listing: the watchdog runs around it as around a transfer (armed after the reply
// an ended transfer still owes), but LastSuccess stays as it is unless the watchdog fires.
// Inside a watched transfer the transfer's watch goes on; should the listing have used it up,
// it is armed again for the rest of the transfer.
class ListingWatch {
public:
    explicit ListingWatch(FtpSession& session);
    ~ListingWatch();
    ListingWatch(const ListingWatch&) = delete;
    ListingWatch& operator=(const ListingWatch&) = delete;

private:
    FtpSession& session_;
    bool insideTransfer_;
};

}  // namespace runner
