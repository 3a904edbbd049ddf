#pragma once
// The states, steps and request kinds of the asynchronous FTP client, with their fixed values.
#include "platform/exception.h"

#include <bitset>
#include <cstdint>
#include <string_view>

namespace ftpclient {

// Usage errors of the asynchronous client, raised from the starting call.
class FtpException : public platform::Exception {
public:
    using platform::Exception::Exception;
};

enum TFtpCliState : std::uint8_t {
    fcsClosed = 0,
    fcsIdle = 1,
    fcsBetweenSteps = 2,
    fcsResolving = 3,
    fcsConnected = 4,
    fcsAborting = 5,
    fcsConnecting = 7,
    fcsAwaitingReply = 8,
};

enum TFtpStep : std::uint8_t {
    stepNone = 0, stepOpen = 1, stepUser = 2, stepPass = 3, stepCwd = 4, stepSize = 5, stepMkd = 6,
    stepRmd = 7, stepRnfr = 8, stepRnto = 9, stepRetr = 10, stepList = 11, stepQuit = 12, stepSyst = 13,
    stepDele = 14, stepPwd = 15, stepQuote = 16, stepStor = 17, stepType = 18, stepRest = 19, stepCdup = 20,
    stepNlst = 21, stepAppe = 22, stepPort = 23,
};

class TFtpStepSet {
public:
    TFtpStepSet() = default;
    TFtpStepSet(std::initializer_list<TFtpStep> steps) {
        for (TFtpStep step : steps) bits_.set(step);
    }
    [[nodiscard]] bool contains(TFtpStep step) const { return bits_.test(step); }
    void remove(TFtpStep step) { bits_.reset(step); }
    [[nodiscard]] bool empty() const { return bits_.none(); }
    void clear() { bits_.reset(); }
    bool operator==(const TFtpStepSet&) const = default;

private:
    std::bitset<24> bits_;
};

enum TFtpRequest : std::uint8_t {
    rqOpen = 1, rqUser = 2, rqPass = 3, rqCwd = 4, rqLogin = 5, rqSessionGet = 6, rqList = 7, rqNameList = 8,
    rqPort = 9, rqGet = 10, rqSessionList = 11, rqSessionNameList = 12, rqSessionSyst = 13, rqSyst = 14,
    rqQuit = 15, rqSize = 16, rqPut = 17, rqAppend = 18, rqMkd = 21, rqRmd = 22, rqSessionRename = 23,
    rqDele = 24, rqRename = 25, rqRnto = 26, rqRnfr = 27, rqSessionDelete = 28, rqSessionMkd = 29,
    rqSessionRmd = 30, rqPwd = 31, rqQuote = 32, rqCdup = 33, rqSessionQuote = 34, rqSessionPut = 35,
    rqType = 36, rqRest = 37, rqResumeGet = 38, rqSessionResumeGet = 39,
};

// How far the last open of the control connection came: the host lookup, the connect, or
// (connected) the greeting.
enum class TFtpOpenStage : std::uint8_t { Lookup, Connect, Greeting };

enum TFtpShareMode : std::uint8_t {
    ftpShareCompat, ftpShareExclusive, ftpShareDenyWrite, ftpShareDenyRead, ftpShareDenyNone,
};

// The messages of the client's window.
inline constexpr int WM_FTP_REQUEST_DONE = 1025;
inline constexpr int WM_FTP_SEND_DATA = 1026;

// Reading reply texts.
[[nodiscard]] std::size_t SkipWhite(std::string_view text, std::size_t at);
// An optionally signed decimal number after white space; returns the position after it.
std::size_t ReadInteger(std::string_view text, std::size_t at, std::int64_t& value);
// The size of a local file; -1 when there is none.
[[nodiscard]] std::int64_t FileSizeByName(const std::string& name);

}  // namespace ftpclient
