#pragma once
// What every transfer does around itself: TYPE and its MODE line, the watchdog, the tally of a
// set, the download that refuses links, and the cased name of an upload.
#include "ftpclient/ftp/nmftp.h"

#include <string>
#include <string_view>

namespace runner {

class FtpSession;

// TYPE: the current transfer mode to the server. MODE: its log line.
void SendTransferType(FtpSession& session);
void LogTransferMode(FtpSession& session);

// WATCH: starts the watchdog (LastSuccess becomes true). UNWATCH comes with the scope's end.
void Watch(FtpSession& session);
class Unwatch {
public:
    explicit Unwatch(FtpSession& session) : session_(session) {}
    ~Unwatch();
    Unwatch(const Unwatch&) = delete;
    Unwatch& operator=(const Unwatch&) = delete;

private:
    FtpSession& session_;
};

// Failures inside a set: a set in which any file failed ends with LastSuccess false.
class SetTally {
public:
    void fail() { ++failed_; }
    [[nodiscard]] bool failed() const { return failed_ > 0; }
    void finish(FtpSession& session) const;

private:
    int failed_ = 0;
};

using DownloadCall = void (ftpclient::TNMFTP::*)(const std::string& remote, const std::string& local, bool refuseLinks);
// A download whose local file is opened without following a link planted in its place.
void RetrieveRefusingLinks(FtpSession& session, DownloadCall call, const std::string& remote,
                           const std::string& local);

// The cased remote name of an upload.
std::string CasedName(const FtpSession& session, std::string_view name);

}  // namespace runner
