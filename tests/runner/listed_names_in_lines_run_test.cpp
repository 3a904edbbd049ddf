// Runs of `halcrest /hide` in which a listed name stands inside the script's own text: "LET "
// evaluates the function around it when it runs, so two sizes taken apart in time differ for a
// file that grows; and a name that holds a line break leaves every echo one log line.
#include "runner/transfers/transfer_run_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace transfertest {
namespace {

bool Holds(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class ListedNameInLine : public PeerRun {
protected:
    // The server lists one file.
    void ExpectListing(const std::string& name) {
        peer_.expect("PORT *", "200 OK")
            .expect("LIST", "150 Here it comes")
            .sendData("-rw-r--r-- 1 owner group 5 Jan 10 2020 " + name + "\r\n")
            .reply("226 Done");
    }
};

// The server's answers in the order the script's lines ask: a size stored by the first LET
// that waited for the IF would be asked after the NOOP, against the peer's script.
TEST_F(ListedNameInLine, LetAsksTheSizeWhenItRuns) {
    ExpectListing("grow.bin");
    peer_.expect("TYPE I", "200 Type set")
        .expect("SIZE grow.bin", "213 5")
        .expect("NOOP", "200 Still here")
        .expect("SIZE grow.bin", "213 9");
    const Lines log = RunLog(
        "REMOTE-LIST\r\n"
        "LET S1=remote-filesize(%%REMOTEFILES_1%%)\r\n"
        "DOCOMMAND NOOP\r\n"
        "LET S2=remote-filesize(%%REMOTEFILES_1%%)\r\n"
        "IF %%S1%% = %%S2%%\r\nPROXYUSER=complete\r\nELSE\r\nPROXYUSER=growing from %%S1%% to %%S2%%\r\nENDIF\r\n");
    EXPECT_TRUE(Holds(log, " PROXYUSER=growing from 5 to 9")) << ::testing::PrintToString(log);
    EXPECT_FALSE(Holds(log, " PROXYUSER=complete"));
}

// A name that LOCAL-LIST found with a line feed in it, and one with a carriage return, echoed in
// a command line, in the copy line of a date function and in a command's own line: each is one
// line, the breaks shown as the skip lines show them.
TEST_F(ListedNameInLine, AnEchoedNameWithALineBreakStaysOneLogLine) {
    work_.write("a\nb.txt", "x");
    work_.write("c\rd.log", "y");
    const Lines log = RunLog(
        "LOCAL-LIST a?b.txt\r\nPROXYUSER=found %%LOCALFILES_1%%\r\n"
        "LOCAL-LIST c?d.log\r\nPROXYUSER=found %%LOCALFILES_1%%\r\n"
        "PROXYUSER=own one%%NewLine%%two\r\n"
        "PROXYUSER=%%LOCALFILES_1%% DAY(02/01/2000)\r\n"
        "LOCAL-DELETE a?b.txt\r\n");
    EXPECT_TRUE(Holds(log, " PROXYUSER=found a\\x0Ab.txt")) << ::testing::PrintToString(log);
    EXPECT_TRUE(Holds(log, " PROXYUSER=found c\\x0Dd.log"));
    EXPECT_TRUE(Holds(log, " PROXYUSER=own one\\x0Dtwo"));
    EXPECT_TRUE(Holds(log, " (PROXYUSER=c\\x0Dd.log DAY(02/01/2000))"));
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("Local deleted: ") != std::string::npos && line.ends_with("a\\x0Ab.txt");
    }));
    for (const std::string& line : log) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
}

}  // namespace
}  // namespace transfertest
