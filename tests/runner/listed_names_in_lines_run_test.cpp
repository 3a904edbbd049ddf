// Runs of `halcrest /hide` in which a listed name stands inside the script's own text: a name
// that holds a line break leaves every echo one log line.
#include "runner/transfers/transfer_run_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace transfertest {
namespace {

bool Holds(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class ListedNameInLine : public PeerRun {};

// A name that LOCAL-LIST found with a line feed in it, and one with a carriage return, echoed in
// a command line: each echo is one line, the breaks shown as the skip lines show them.
TEST_F(ListedNameInLine, AnEchoedNameWithALineBreakStaysOneLogLine) {
    work_.write("a\nb.txt", "x");
    work_.write("c\rd.log", "y");
    const Lines log = RunLog(
        "LOCAL-LIST a?b.txt\r\nPROXYUSER=found %%LOCALFILES_1%%\r\n"
        "LOCAL-LIST c?d.log\r\nPROXYUSER=found %%LOCALFILES_1%%\r\n"
        "PROXYUSER=own one%%NewLine%%two\r\n");
    EXPECT_TRUE(Holds(log, " PROXYUSER=found a\\x0Ab.txt")) << ::testing::PrintToString(log);
    EXPECT_TRUE(Holds(log, " PROXYUSER=found c\\x0Dd.log"));
    EXPECT_TRUE(Holds(log, " PROXYUSER=own one\\x0Dtwo"));
    for (const std::string& line : log) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
}

}  // namespace
}  // namespace transfertest
