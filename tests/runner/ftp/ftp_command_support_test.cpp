// Conversions of the connection settings and remote names.
#include "runner/commands/ftp_command_support.h"
#include "runner/transfers/transfer_names.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

// The unit changes at 1000, so the result doesn't rise steadily with the number: "999" gives
// 999000 ms, while "1000" gives 1000 ms and "45000" gives 45000 ms.
TEST(TimeoutRule, SecondsBelowAThousandMillisecondsFromThere) {
    struct Row { const char* rule; const char* text; int fallback; int ms; };
    // Zero and the fallback are different answers: text that is no number takes the caller's
    // 60000, while "0" and "-5" both give 0, which means no limit.
    const Row rows[] = {
        {"below 1000 counts as seconds", "30", 60000, 30000},
        {"999 is still seconds", "999", 60000, 999000},
        {"from 1000 on milliseconds", "1000", 60000, 1000},
        {"a large number stays", "45000", 60000, 45000},
        {"not a number gives the fallback", "abc", 60000, 60000},
        {"empty gives the fallback", "", 60000, 60000},
        {"zero means no limit", "0", 60000, 0},
        {"a negative number means no limit, never a negative one", "-5", 60000, 0},
        {"blanks around are fine", " 7 ", 60000, 7000},
    };
    for (const Row& row : rows) EXPECT_EQ(TimeoutRuleMs(row.text, row.fallback), row.ms) << row.rule;
}

// Empty text and a word both give 21; neither is reported as an error here.
TEST(PortSetting, TwentyOneUnlessANumber) {
    EXPECT_EQ(PortSetting("2121"), 2121);
    EXPECT_EQ(PortSetting(""), 21);
    EXPECT_EQ(PortSetting("ftp"), 21);
}

// Only "/" separates folders, since a colon or a backslash may be part of a remote name. A path
// that ends in a slash gives an empty name, so callers must expect one.
TEST(RemoteFileName, IsThePartAfterTheLastSlash) {
    struct Row { const char* rule; const char* path; const char* name; };
    const Row rows[] = {
        {"a folder path", "/pub/data/a.txt", "a.txt"},
        {"a bare name", "a.txt", "a.txt"},
        {"a folder alone", "/pub/", ""},
        {"a colon belongs to the name", "log_12:00.txt", "log_12:00.txt"},
        {"a colon after a folder", "/logs/log_13:00.txt", "log_13:00.txt"},
        {"a backslash belongs to the name", "pub\\a.txt", "pub\\a.txt"},
        {"a VMS path has no slash", "DISK$USER:[DIR]FILE.TXT", "DISK$USER:[DIR]FILE.TXT"},
    };
    for (const Row& row : rows) EXPECT_EQ(RemoteFileName(row.path), row.name) << row.rule;
}

}  // namespace
}  // namespace runner
