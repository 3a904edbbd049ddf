#include "runner/run/run_log.h"

#include "runner/script/log_escapes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace runner {

void RunLog::WriteLog(const std::string& text) {
    // A message is one line, whatever line breaks the names and texts in it hold.
    const std::string message = EscapeLineBreaks(text);
    if (!LoggingOff && !LogPath.empty()) AppendToLogFile(message);
    AddToLogView(message);
}

void RunLog::AppendToLogFile(const std::string& message) {
    std::string record = message + "\r\n";
    int fd = open(LogPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    bool written = false;
    int error = errno;
    if (fd >= 0) {
        ssize_t n;
        do {
            n = write(fd, record.data(), record.size());
        } while (n < 0 && errno == EINTR);
        written = n == static_cast<ssize_t>(record.size());
        error = errno;
        close(fd);
    }
    // A log that cannot be written must not stop the run: the view still gets every line and
    // stderr says once what went wrong.
    if (!written && !logFileWarned_) {
        logFileWarned_ = true;
        std::fprintf(stderr, "halcrest: cannot write the log file \"%s\": %s\n", LogPath.c_str(),
                     std::strerror(error ? error : EIO));
    }
}

void RunLog::ClearView() {
    logView_.clear();
    view_.clearLog();
}

void RunLog::AddToLogView(const std::string& message) {
    logView_.push_back(message);
    while (logView_.size() > kLogViewLines) logView_.pop_front();
    try {
        view_.appendLogLine(message);
    } catch (...) {
        // The view's failures never stop the run.
    }
}

}  // namespace runner
