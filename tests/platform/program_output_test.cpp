// A helper program that has to be ended: past its limit or on a cancel it gets SIGTERM, then
// SIGKILL when it ignores that, and it is always waited for, so no process stays behind; a
// helper it left holding the output pipe does not hold the caller.
#include "fixtures/temp_folder.h"
#include "platform/program_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace platform {
namespace {

using namespace std::chrono_literals;

struct EndingRow {
    const char* rule;
    std::string shell;  // run by sh; "$0" is a file for the shell's process id
    std::chrono::milliseconds limit;
    bool cancel;  // the cancel check says true once the program is under way
    bool timedOut, cancelled;
    int exitCode;
    std::string output;
};

TEST(RunProgram, EndingRules) {
    const std::vector<EndingRow> rows{
        {"a program past its limit is ended", "echo $$ > \"$0\"; exec sleep 30", 1s, false, true, false, -1, ""},
        {"one that ignores SIGTERM gets SIGKILL after the grace", "echo $$ > \"$0\"; trap '' TERM; exec sleep 30", 1s,
         false, true, false, -1, ""},
        {"a cancel ends it", "echo $$ > \"$0\"; exec sleep 30", 0ms, true, false, true, -1, ""},
        {"a program within its limit keeps its exit code", "echo $$ > \"$0\"; echo done; exit 3", 30s, false, false,
         false, 3, "done\n"},
        {"a helper that holds the output does not hold the caller",
         "echo $$ > \"$0\"; sleep 3 & echo started", 0ms, false, false, false, 0, "started\n"},
    };
    for (const auto& row : rows) {
        fixtures::TempFolder folder("program-output");
        const std::string pidFile = folder.file("pid").string();
        ProgramRequest request;
        request.program = "/bin/sh";
        request.arguments = {"-c", row.shell, pidFile};
        request.limit = row.limit;
        if (row.cancel) {
            request.cancelled = [&] {
                std::error_code error;
                return std::filesystem::file_size(pidFile, error) > 0 && !error;
            };
        }
        const ProgramOutput result = RunProgram(request);
        EXPECT_TRUE(result.started) << row.rule;
        EXPECT_EQ(result.timedOut, row.timedOut) << row.rule;
        EXPECT_EQ(result.cancelled, row.cancelled) << row.rule;
        EXPECT_EQ(result.exitCode, row.exitCode) << row.rule;
        EXPECT_EQ(result.output, row.output) << row.rule;
        const std::string pid = folder.read("pid");
        EXPECT_FALSE(std::filesystem::exists("/proc/" + pid.substr(0, pid.find('\n'))))
            << row.rule << ": the program is gone and waited for";
    }
}

}  // namespace
}  // namespace platform
