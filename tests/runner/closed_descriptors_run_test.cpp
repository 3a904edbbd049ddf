// halcrest started with standard descriptors closed, as some job runners start it: they are
// open on /dev/null before anything else, so what halcrest prints never lands in a file the
// script writes or on its FTP connection.
#include "fixtures/descriptor_probe.h"
#include "fixtures/ftp_script.h"
#include "fixtures/ftp_server.h"
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Runs the program given after it with these of its descriptors 0, 1 and 2 closed.
std::vector<std::string> ClosingLauncher(const std::vector<int>& closed) {
    // For {0, 2} the script becomes: exec "$0" "$@" 0<&- 2>&-. The first word after it is $0, the
    // program, and the rest are its arguments, quoted so that blanks survive. With exec the
    // program replaces the shell, so its exit code is the one seen.
    std::string closing;
    for (int fd : closed) closing += " " + std::to_string(fd) + (fd == 0 ? "<&-" : ">&-");
    return {"/bin/sh", "-c", "exec \"$0\" \"$@\"" + closing};
}

struct ClosedRow {
    const char* rule;
    // Values from 0 to 2, as they also index the probed descriptors.
    std::vector<int> closed;
    Lines switches;
};

class ClosedDescriptors : public ::testing::TestWithParam<ClosedRow> {};

TEST_P(ClosedDescriptors, TheScriptsFileHoldsOnlyItsOwnText) {
    const ClosedRow& row = GetParam();
    fixtures::TempFolder work("halcrest-closed");
    const std::string probe = fixtures::WriteDescriptorProbe(work).string();
    // The order matters: out.txt is opened before MESSAGE prints. A new file gets the lowest free
    // descriptor, so with 1 left closed it could become standard output and "Nightly" would land
    // in it.
    work.write("t.ftp", "NODIALOGS\r\nOUTPUTOPEN 1 out.txt\r\nMESSAGE Nightly\r\nOUTPUTWRITE 1 \"from the script\"\r\n"
                        "OUTPUTCLOSE 1\r\nLOCAL-EXECANDWAIT " + probe + "\r\n");
    Lines arguments{"t.ftp"};
    arguments.insert(arguments.end(), row.switches.begin(), row.switches.end());
    auto result = fixtures::RunHalcrestThrough(ClosingLauncher(row.closed), arguments, work.path(),
                                               work.path() / "t.History.txt");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.logExists);
    EXPECT_EQ(work.read("out.txt"), "from the script\r\n");
    const Lines descriptors = fixtures::ProbedDescriptors(work);
    // Stops the test here if the count is wrong, since the loop below indexes by descriptor
    // number.
    ASSERT_EQ(descriptors.size(), 3u);
    for (int fd : row.closed) EXPECT_EQ(descriptors[fd], "/dev/null") << "descriptor " << fd;
}

// The `rule` texts become test names, so they may hold only letters and digits, without blanks.
const ClosedRow kClosedRows[] = {
    {"AllThreeClosed", {0, 1, 2}, {"/hide"}},
    {"OutputClosedInARunThatSaysItHasNoDisplay", {1, 2}, {}},
    {"OnlyStandardErrorClosed", {2}, {"/hide"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, ClosedDescriptors, ::testing::ValuesIn(kClosedRows),
                         [](const auto& info) { return std::string(info.param.rule); });

TEST(ClosedDescriptorsRun, TheServerReceivesOnlyTheScriptsCommands) {
    fixtures::FtpServer server(fixtures::FtpServerKind::Pyftpdlib);
    fixtures::TempFolder work("halcrest-closed");
    // The messages stand before and after NOOP, so text is printed while the connection is open,
    // when a socket on descriptor 1 or 2 would send it to the server.
    work.write("c1.ftp", fixtures::LoginScript(server, "MESSAGE hello\r\nDOCOMMAND NOOP\r\nMESSAGE again\r\n"));
    auto result = fixtures::RunHalcrestThrough(ClosingLauncher({0, 1, 2}), {"c1.ftp", "/hide"}, work.path(),
                                               work.path() / "c1.History.txt");
    EXPECT_EQ(result.exitCode, 0);
    // Compares the whole list in order, so any printed text that reached the server as a command
    // would show up as an extra entry.
    EXPECT_EQ(server.receivedCommands("QUIT"), (Lines{"USER " + server.user(), "PASS ****", "PWD", "NOOP", "QUIT"}));
}

}  // namespace
