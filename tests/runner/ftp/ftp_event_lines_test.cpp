// The log lines of the FTP client's status texts and failure replies.
#include "runner/run/ftp_event_lines.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

using Lines = std::vector<std::string>;

// `quiet` means that the runner itself is disconnecting. `replyCode` is the code handed in beside
// the text, not the one in it: the row for an arriving "421 Timeout." passes 0.
struct StatusRow {
    const char* rule;
    std::string status;
    bool quiet;
    int replyCode;
    Lines lines;
    bool clearsLastSuccess;
};

// The number tells which rule added the line. Status 1 comes before the text when the socket
// closes, Status 2 after a text that follows a 421, and Status 3 after the 421 reply itself.
const std::string kStatus1 = "   ---> Status 1 : FTP-connection was terminated (Code: 421)!";
const std::string kStatus2 = "   ---> Status 2 : FTP-connection was terminated (Code: 421)!";
const std::string kStatus3 = "   ---> Status 3 : FTP-connection was terminated (Code: 421)!";

// Rules can add up: "Request Close Socket" with code 421 gives Status 1, the text and Status 2,
// but with code 226 only the first two. `quiet` drops all of the Status lines and keeps the text.
// The greeting is matched without regard to case or trailing blanks, yet its own line is logged
// with both as they came.
const StatusRow kStatusRows[] = {
    {"a reply line is logged without its line end", "226 Transfer complete.\r\n", false, 226,
     {"   ---> 226 Transfer complete."}, false},
    {"a command is logged as it is", "RETR a.txt", false, 200, {"   ---> RETR a.txt"}, false},
    {"closing the socket is announced", "Request Close Socket", false, 226,
     {kStatus1, "   ---> Request Close Socket"}, false},
    {"closing the socket while the runner disconnects is not", "Request Close Socket", true, 221,
     {"   ---> Request Close Socket"}, false},
    {"a 421 reply gets the Status 3 line when it arrives", "421 Timeout.\r\n", false, 0,
     {"   ---> 421 Timeout.", kStatus3}, false},
    {"later texts after a 421 reply get the Status 2 line", "Request Close Socket", false, 421,
     {kStatus1, "   ---> Request Close Socket", kStatus2}, false},
    {"a 421 reply while the runner disconnects is only logged", "421 Timeout.\r\n", true, 0,
     {"   ---> 421 Timeout."}, false},
    {"no terminated line while quiet after a 421", "QUIT", true, 421, {"   ---> QUIT"}, false},
    {"530- clears LastSuccess", "530-Not allowed\r\n", false, 331, {"   ---> 530-Not allowed"}, true},
    {"530 with a blank does not", "530 Login incorrect.\r\n", false, 331, {"   ---> 530 Login incorrect."}, false},
    {"the product greeting in any case and with blanks behind", "220 quenvalt's DRAVENLY ready  \r\n", false, 0,
     {"   ---> 220 quenvalt's DRAVENLY ready  ", "   ---> Quenvalt's \"Dravenly\" is the remote FTP Server!"}, false},
    {"a greeting continuation line is not the product", "220-Quenvalt's Dravenly ready\r\n", false, 0,
     {"   ---> 220-Quenvalt's Dravenly ready"}, false},
    {"a line break inside a reply stays in one log line", "200 a\rb\r\n", false, 0, {"   ---> 200 a b"}, false},
};

TEST(FtpStatusLines, FollowTheirRules) {
    for (const StatusRow& row : kStatusRows) {
        StatusReport report = ReportStatus(row.status, row.quiet, row.replyCode);
        EXPECT_EQ(report.lines, row.lines) << row.rule;
        // The report only asks for the flag to be cleared; the caller that owns LastSuccess has to
        // do it.
        EXPECT_EQ(report.clearsLastSuccess, row.clearsLastSuccess) << row.rule;
    }
}

// `text` is the part between "Failed to " and the full stop.
struct FailureRow {
    ftpclient::TCmdType type;
    std::string text;
};

TEST(FtpFailureLines, NameTheOperation) {
    using namespace ftpclient;
    // A type without a text of its own still gets a line: ctPwd and the value 10 both give "Failed
    // to ." with nothing between.
    const FailureRow rows[] = {
        {ctCwd, "change remote directory"},   {ctMkd, "make remote directory"},
        {ctDele, "relete remote item"},       {ctRmd, "remove remote directory"},
        {ctList, "retrieve remote file list"}, {ctRename, "rename remote file"},
        {ctResumedUploadEnd, "finish resumed upload"}, {ctResumedDownloadEnd, "finish resumed download"},
        {ctRetrieve, "download item"},        {ctStore, "upload item"},
        {ctAllocate, "allocation space for remote file"}, {ctOtherCommand, "finish requested command"},
        {ctPwd, ""},                          {static_cast<TCmdType>(10), ""},
    };
    for (const FailureRow& row : rows) {
        // Code 550 keeps the line about a terminated connection out, so exactly one line is
        // expected.
        EXPECT_EQ(ReportFailure(row.type, false, 550), Lines{"   ---> Failed to " + row.text + "."}) << row.type;
    }
}

// A 421 puts one more line before the failure. Quiet drops that line only; the failed operation is
// still logged.
TEST(FtpFailureLines, AConnectionEndedByTheServerIsNamedUnlessTheRunnerDisconnects) {
    EXPECT_EQ(ReportFailure(ftpclient::ctDele, false, 421),
              (Lines{"   ---> Failure : FTP-connection was terminated (Code: 421)!", "   ---> Failed to relete remote item."}));
    EXPECT_EQ(ReportFailure(ftpclient::ctDele, true, 421), Lines{"   ---> Failed to relete remote item."});
}

}  // namespace
}  // namespace runner
