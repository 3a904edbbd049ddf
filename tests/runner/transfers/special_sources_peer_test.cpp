// Single uploads of a local name that is no regular file, against the scripted fake peer: a
// named pipe without a writer and devices. None waits, none reaches the server (no PORT, STOR,
// APPE or DELE), each fails with the line naming its file, and nothing is deleted.
#include "runner/transfers/transfer_run_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>

namespace transfertest {
namespace {

TEST_F(PeerRun, ASingleUploadSendsRegularFilesOnly) {
    ASSERT_EQ(mkfifo(Local("p.txt").c_str(), 0600), 0);
    // The numbers of /dev/zero: read, it would never end; sent, the remote file would be empty.
    ASSERT_EQ(mknod(Local("zero").c_str(), S_IFCHR | 0666, makedev(1, 5)), 0);
    peer_.expect("TYPE I", "200 Binary").expect("SIZE /up/p1.txt", "550 No such file");
    const Lines log = RunLog("SEND p.txt /up/p1.txt\r\n" + ShowSuccess("pipe") +
                             "SEND /dev/zero /up/zero.bin\r\n" + ShowSuccess("zero") +
                             "MOVETOSERVER zero /up/zero2.bin\r\n" + ShowSuccess("moved") +
                             "APPEND-SEND p.txt /up/p1.txt\r\n" + ShowSuccess("appended") +
                             "RESUME-SEND p.txt /up/p1.txt\r\n" + ShowSuccess("resumed"));
    const std::string pipe = "   ---> Cannot open file \"" + Local("p.txt") + "\": it is not a regular file";
    const std::string zero = "   ---> Cannot open file \"/dev/zero\": it is not a regular file";
    const std::string device = "   ---> Cannot open file \"" + Local("zero") + "\": it is not a regular file";
    EXPECT_EQ(TransferLines(log),
              (Lines{" SEND p.txt /up/p1.txt",
                     "   ---> <now>: Sending " + Local("p.txt") + " to /up/p1.txt",
                     "  ---> BINARY mode transfer: ",
                     " PROXYUSER=pipe False",
                     " SEND /dev/zero /up/zero.bin",
                     "   ---> <now>: Sending /dev/zero to /up/zero.bin",
                     "  ---> BINARY mode transfer: ",
                     " PROXYUSER=zero False",
                     " MOVETOSERVER zero /up/zero2.bin",
                     "   ---> <now>: Moving " + Local("zero") + " to /up/zero2.bin",
                     "  ---> BINARY mode transfer: ",
                     " PROXYUSER=moved False",
                     " APPEND-SEND p.txt /up/p1.txt",
                     "   ---> <now>: Sending " + Local("p.txt") + " to /up/p1.txt",
                     "  ---> BINARY mode transfer: ",
                     " PROXYUSER=appended False",
                     " RESUME-SEND p.txt /up/p1.txt",
                     "   ---> <now>: Sending " + Local("p.txt") + " to /up/p1.txt",
                     "   ---> Check \"/up/p1.txt\" existence and size...",
                     "   ---> Failed to finish requested command.",
                     "  ---> BINARY mode transfer: ",
                     " PROXYUSER=resumed False"}));
    const auto count = [&](const std::string& line) { return std::count(log.begin(), log.end(), line); };
    EXPECT_EQ(count(pipe), 3) << ::testing::PrintToString(log);
    EXPECT_EQ(count(zero), 1);
    EXPECT_EQ(count(device), 1);
    EXPECT_EQ(peer_.transcript(), (Lines{"USER anna", "PASS secret", "PWD", "TYPE I", "SIZE /up/p1.txt", "QUIT"}));
    struct stat info{};
    ASSERT_EQ(lstat(Local("p.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(lstat(Local("zero").c_str(), &info), 0) << "the moved device is not deleted";
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

}  // namespace
}  // namespace transfertest
