// Whole runs of "LOCAL-EXEC " and "LOCAL-EXECANDWAIT ": a program that cannot be started fails
// the command with its own line, one that started logs "Local Executed" and sets success.
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

struct ExecCase {
    std::string rule;
    std::string argument;     // as written in the script; "<dir>" stands for the run's folder
    std::string commandLine;  // as the command logs it
    bool started;
};

// A program in a folder whose name holds a blank; it writes its first argument beside it, whole
// once the file appears.
void WritePrograms(const fs::path& dir) {
    fs::create_directory(dir / "my tools");
    fixtures::WriteFileBytes(dir / "my tools" / "prog.sh",
                             "#!/bin/sh\ncd \"$(dirname \"$0\")\" && echo \"$1\" > ran.tmp && mv ran.tmp ran.txt\n");
    fixtures::WriteFileBytes(dir / "plain.sh", "#!/bin/sh\nexit 0\n");
    fixtures::WriteFileBytes(dir / "bad.sh", "#!/nonexistent\nexit 0\n");
    chmod((dir / "my tools" / "prog.sh").c_str(), 0755);
    chmod((dir / "plain.sh").c_str(), 0644);
    chmod((dir / "bad.sh").c_str(), 0755);
}

std::string InFolder(std::string text, const std::string& dir) {
    for (std::size_t at; (at = text.find("<dir>")) != std::string::npos;) text.replace(at, 5, dir);
    return text;
}

// Bounded, so a program that never ran fails the test instead of hanging it.
bool AppearsWithin60s(const fs::path& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(path) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return fs::exists(path);
}

TEST(ExecRun, OnlyAProgramThatStartedCountsAsExecuted) {
    const std::vector<ExecCase> cases{
        {"a missing program", "<dir>/tools/missing-prog", "<dir>/tools/missing-prog", false},
        {"a file without the execute bit", "<dir>/plain.sh", "<dir>/plain.sh", false},
        {"a bad interpreter line", "<dir>/bad.sh", "<dir>/bad.sh", false},
        {"a path with a blank not quoted in the command line ends at the blank", "\"<dir>/my tools/prog.sh\"",
         "<dir>/my tools/prog.sh", false},
        {"a quoted path with blanks that exists", "\"''<dir>/my tools/prog.sh'' one\"",
         "\"<dir>/my tools/prog.sh\" one", true},
    };
    for (const std::string command : {"LOCAL-EXEC", "LOCAL-EXECANDWAIT"}) {
        for (const ExecCase& c : cases) {
            const std::string rule = command + ": " + c.rule;
            fixtures::TempFolder work("textexec-exec-run");
            const std::string dir = fs::canonical(work.path()).string();
            WritePrograms(dir);
            const std::string line = command + " " + InFolder(c.argument, dir);
            work.write("t.ftp", line + "\r\nIF success\r\nPROXYUSER=started\r\nENDIF\r\n"
                                       "IF not success\r\nPROXYUSER=not started\r\nENDIF\r\n");
            const auto result = fixtures::RunHalcrest({"t.ftp", "/hide"}, dir, work.path() / "t.History.txt");
            ASSERT_TRUE(result.logExists) << rule << "\n" << result.standardError;
            const std::string outcome = c.started ? "   ---> Local Executed: " : "   ---> Local could not Execute: ";
            EXPECT_EQ(fixtures::MaskDates(result.log),
                      (Lines{"**** <now>: Start script t.ftp ** (V:3.20) **", "", " " + line,
                             outcome + InFolder(c.commandLine, dir), c.started ? " PROXYUSER=started" : " PROXYUSER=not started",
                             "", "**** <now>: End script t.ftp ****", ""}))
                << rule;
            if (!c.started) continue;
            if (AppearsWithin60s(work.path() / "my tools" / "ran.txt"))
                EXPECT_EQ(work.read("my tools/ran.txt"), "one\n") << rule;
            else
                ADD_FAILURE() << rule << ": the program did not run";
        }
    }
}

}  // namespace
