// TProcess reports on its worker thread: the exit code when it waits, 255 for a start that
// failed. The programs under test are /bin/true, /bin/false and /bin/sh -c.
#include "fixtures/temp_folder.h"
#include "runner/local/local_programs.h"
#include "runner/local/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

namespace {

struct ReportCase {
    std::string rule;
    std::string command;
    bool wait;
    int exitCode;
};

TEST(TProcess, ReportsTheExitCodeOr255) {
    const std::vector<ReportCase> cases{
        {"ASuccessReportsZero", "/bin/true", true, 0},
        {"AFailureReportsItsCode", "/bin/false", true, 1},
        {"QuotedArgumentsReachTheProgram", R"(/bin/sh -c "exit 7")", true, 7},
        {"AMissingProgramReports255", "/no/such/program", true, 255},
        {"AMissingProgramReports255WithoutWaitToo", "/no/such/program", false, 255},
        {"AnEmptyCommandLineReports255", "", false, 255},
    };
    for (const ReportCase& c : cases) {
        std::promise<int> reported;
        runner::TProcess process;
        process.Command = c.command;
        process.Wait = c.wait;
        process.OnFinished = [&reported](int exitCode) { reported.set_value(exitCode); };
        process.Execute();
        auto result = reported.get_future();
        ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready) << c.rule;
        EXPECT_EQ(result.get(), c.exitCode) << c.rule;
    }
}

TEST(TProcess, StartsInItsWorkingFolderWithItsOwnCopyOfTheSettings) {
    fixtures::TempFolder folder("textexec-process");
    std::promise<int> reported;
    runner::TProcess process;
    process.Command = R"(/bin/sh -c "pwd > here.txt")";
    process.Directory = folder.path().string() + "/";
    process.Wait = true;
    process.OnFinished = [&reported](int exitCode) { reported.set_value(exitCode); };
    process.Execute();
    process.Command = "/bin/false";
    process.Directory.clear();
    auto result = reported.get_future();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(result.get(), 0);
    EXPECT_EQ(folder.read("here.txt"), std::filesystem::canonical(folder.path()).string() + "\n");
}

TEST(LocalPrograms, TheFinishedFlagFollowsTheWorkersReport) {
    runner::LocalPrograms programs;
    programs.Process1.Command = "/bin/true";
    programs.Process1.Wait = true;
    programs.ClearProcessFinished();
    programs.Process1.Execute();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!programs.ProcessFinished() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(programs.ProcessFinished());
}

}  // namespace
