/*
 * Turns a status text or a failed operation, together with the client's last reply code, into log
 * lines. Nothing here writes to the log or changes the run's state: the caller writes the lines in
 * order and acts on clearsLastSuccess. Lines about a terminated connection are left out while the
 * runner itself is disconnecting.
 */
#include "runner/run/ftp_event_lines.h"

#include "platform/text.h"
#include "runner/run/log_text.h"

namespace runner {

namespace {

std::string TerminatedLine(const char* who) {
    return std::string("   ---> ") + who + " : FTP-connection was terminated (Code: 421)!";
}

// A text shorter than the prefix compares unequal, since substr stops at the end of the text.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

bool ServerEndedConnection(int replyCode) { return replyCode == 421; }

std::string FailureOperationText(ftpclient::TCmdType type) {
    using namespace ftpclient;
    switch (type) {
    case ctCwd: return "change remote directory";
    case ctMkd: return "make remote directory";
    case ctDele: return "relete remote item";
    case ctRmd: return "remove remote directory";
    case ctList: return "retrieve remote file list";
    case ctRename: return "rename remote file";
    case ctResumedUploadEnd: return "finish resumed upload";
    case ctResumedDownloadEnd: return "finish resumed download";
    case ctRetrieve: return "download item";
    case ctStore: return "upload item";
    case ctAllocate: return "allocation space for remote file";
    case ctOtherCommand: return "finish requested command";
    default: return "";
    }
}

StatusReport ReportStatus(std::string_view status, bool quietDisconnect, int replyCode) {
    StatusReport report;
    // Stands outside the chain below, so its line comes before the status itself. With reply code
    // 421 as well, this text gives three lines: Status 1, the text, Status 2.
    if (!quietDisconnect && platform::Trim(status) == "Request Close Socket")
        report.lines.push_back(TerminatedLine("Status 1"));
    report.lines.push_back("   ---> " + LogText(status));
    // The reply code goes before the text, so at most one of these branches adds to the report.
    // The "421 " test further down catches a text whose code is not the client's last reply code.
    if (ServerEndedConnection(replyCode)) {
        if (!quietDisconnect) report.lines.push_back(TerminatedLine("Status 2"));
    } else if (StartsWith(status, "530-")) {
        report.clearsLastSuccess = true;
    } else if (StartsWith(status, "421 ")) {
        if (!quietDisconnect) report.lines.push_back(TerminatedLine("Status 3"));
    } else if (StartsWith(status, "220") &&
               platform::UpperCase(platform::Trim(status)) == "220 QUENVALT'S DRAVENLY READY") {
        report.lines.push_back("   ---> Quenvalt's \"Dravenly\" is the remote FTP Server!");
    }
    return report;
}

std::vector<std::string> ReportFailure(ftpclient::TCmdType type, bool quietDisconnect, int replyCode) {
    std::vector<std::string> lines;
    if (ServerEndedConnection(replyCode) && !quietDisconnect) lines.push_back(TerminatedLine("Failure"));
    lines.push_back("   ---> Failed to " + FailureOperationText(type) + ".");
    return lines;
}

}  // namespace runner
