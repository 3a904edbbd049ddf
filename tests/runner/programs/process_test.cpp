// TProcess reports on its worker thread the exit code of a program it waited for; a program
// that cannot be started raises in Execute and reports nothing. The programs under test are
// /bin/true, /bin/false, /bin/sh -c and files made here.
#include "fixtures/temp_folder.h"
#include "runner/local/local_programs.h"
#include "runner/local/process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <system_error>
#include <thread>

namespace {

// One command line and the exit code that OnFinished must deliver for it.
struct ReportCase {
    std::string rule;
    std::string command;
    bool wait;
    int exitCode;
};

// The third case needs the quotes honoured: sh must get "exit 7" as one argument after -c. Split
// at the blank, it would run a plain exit and report 0, not 7.
TEST(TProcess, ReportsTheExitCode) {
    const std::vector<ReportCase> cases{
        {"ASuccessReportsZero", "/bin/true", true, 0},
        {"AFailureReportsItsCode", "/bin/false", true, 1},
        {"QuotedArgumentsReachTheProgram", R"(/bin/sh -c "exit 7")", true, 7},
    };
    for (const ReportCase& c : cases) {
        // Declared before the process, so it is destroyed after it; the callback holds a reference
        // to it.
        std::promise<int> reported;
        runner::TProcess process;
        process.Command = c.command;
        process.Wait = c.wait;
        process.OnFinished = [&reported](int exitCode) { reported.set_value(exitCode); };
        process.Execute();
        // Taking the future after Execute loses nothing, because a value set earlier is kept in
        // the promise's shared state.
        auto result = reported.get_future();
        ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready) << c.rule;
        EXPECT_EQ(result.get(), c.exitCode) << c.rule;
    }
}

// One way for a start to fail, together with the file it needs and whether the caller asked to
// wait.
struct StartFailureCase {
    std::string rule;
    std::string file;      // made in the test folder; empty: none
    std::string contents;
    mode_t mode;
    std::string command;   // "<dir>" stands for the test folder
    bool wait;
};

// The failure has to surface as an exception from Execute itself, with and without Wait, so the
// caller never depends on a callback to learn of it.
TEST(TProcess, AProgramThatCannotStartRaisesAndReportsNothing) {
    const std::vector<StartFailureCase> cases{
        {"AMissingProgram", "", "", 0, "<dir>/no/such/program", true},
        {"AMissingProgramWithoutWait", "", "", 0, "<dir>/no/such/program", false},
        {"AFileWithoutTheExecuteBit", "plain.sh", "#!/bin/sh\nexit 0\n", 0644, "<dir>/plain.sh", true},
        {"ABadInterpreterLine", "bad.sh", "#!/nonexistent\nexit 0\n", 0755, "<dir>/bad.sh", false},
        {"AFolder", "", "", 0, "<dir>", true},
        {"AnEmptyCommandLine", "", "", 0, "", false},
    };
    for (const StartFailureCase& c : cases) {
        fixtures::TempFolder folder("textexec-process-failure");
        if (!c.file.empty()) {
            folder.write(c.file, c.contents);
            ASSERT_EQ(chmod(folder.file(c.file).c_str(), c.mode), 0) << c.rule;
        }
        std::string command = c.command;
        // Replaces a leading "<dir>" alone, five characters long; the empty command stays empty
        // and is tested as such.
        if (command.rfind("<dir>", 0) == 0) command.replace(0, 5, folder.path().string());
        // Shared with the callback by value, so the flag stays valid for as long as the callback
        // exists, even beyond this pass of the loop.
        auto reported = std::make_shared<std::atomic<bool>>(false);
        runner::TProcess process;
        process.Command = command;
        process.Wait = c.wait;
        process.OnFinished = [reported](int) { reported->store(true); };
        EXPECT_THROW(process.Execute(), std::system_error) << c.rule;
        EXPECT_FALSE(reported->load()) << c.rule;
    }
}

// The settings are changed while the program may still be starting, so Execute must have taken
// what it needs before it returns.
TEST(TProcess, StartsInItsWorkingFolderWithItsOwnCopyOfTheSettings) {
    fixtures::TempFolder folder("textexec-process");
    std::promise<int> reported;
    runner::TProcess process;
    process.Command = R"(/bin/sh -c "pwd > here.txt")";
    process.Directory = folder.path().string() + "/";
    process.Wait = true;
    process.OnFinished = [&reported](int exitCode) { reported.set_value(exitCode); };
    process.Execute();
    // Were the command read again later, /bin/false would run and the code would be 1 in place of
    // 0.
    process.Command = "/bin/false";
    process.Directory.clear();
    auto result = reported.get_future();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(result.get(), 0);
    // The folder was given with a slash at its end, yet pwd prints the path without one and adds a
    // newline.
    EXPECT_EQ(folder.read("here.txt"), std::filesystem::canonical(folder.path()).string() + "\n");
}

// The flag is cleared before Execute; cleared afterwards, it could wipe out the report of a
// program as short as /bin/true. The test sets no OnFinished and watches the flag alone.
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
