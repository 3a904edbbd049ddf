// The exit status of the engine stubs: a launcher becomes halcrest, so halcrest's status is
// its own; a redistributable executable ends as halcrest would on the same lines.
#include "editor/core/exe_builder.h"
#include "fixtures/descriptor_probe.h"
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"
#include "stub_program_run.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <optional>

namespace {

using editortest::kProgramFolder;
using Lines = std::vector<std::string>;

enum class Stub { Launcher, Redistributable };

struct Built {
    std::string executable;
    std::filesystem::path log;
};

// A patched copy of the stub for job.ftp in `folder`; the launcher's script is written only
// when `lines` is given, the redistributable executable carries them.
Built Build(Stub stub, const fixtures::TempFolder& folder, const std::optional<Lines>& lines) {
    const std::string script = (folder.path() / "job.ftp").string();
    const std::string target = (folder.path() / "job.exe").string();
    editor::FileCopyPrompts silent{[](const std::string&) {}, [](const std::string&) {},
                                   [](const std::string&) { return true; }};
    editor::TFileCopy copy(silent);
    if (stub == Stub::Launcher) {
        if (lines) {
            std::string text;
            for (const auto& line : *lines) text += line + "\r\n";
            fixtures::WriteFileBytes(script, text);
        }
        EXPECT_TRUE(editor::BuildLauncher(copy, kProgramFolder, script, target));
    } else {
        (void)editor::BuildRedistributable(copy, kProgramFolder, script, lines.value_or(Lines{}), target);
    }
    return {target, fixtures::HistoryPathOf(script)};
}

struct StubRow {
    const char* rule;
    Stub stub;
    std::optional<Lines> lines;
    int status;
};

TEST(EngineStubStatus, PatchedStubsExitWithTheStatusOfTheirRun) {
    const std::vector<StubRow> rows{
        {"launcher, normal end", Stub::Launcher, Lines{"HOST=a"}, 0},
        {"launcher, an error that ends the script", Stub::Launcher, Lines{"HOST=DAY(tomorrow)"}, 1},
        {"launcher, its script is gone", Stub::Launcher, std::nullopt, 1},
        {"redistributable, normal end", Stub::Redistributable, Lines{"HOST=a"}, 0},
        {"redistributable, an error that ends the script", Stub::Redistributable, Lines{"HOST=DAY(tomorrow)"}, 1},
    };
    for (const auto& row : rows) {
        fixtures::TempFolder folder("stub-status");
        const Built built = Build(row.stub, folder, row.lines);
        auto run = editortest::RunWithoutDisplay(built.executable, {"/hide"});
        ASSERT_TRUE(run.started) << row.rule;
        EXPECT_EQ(run.exitCode, row.status) << row.rule << ": " << run.output;
        EXPECT_TRUE(std::filesystem::exists(built.log)) << row.rule;
    }
}

// An unpatched launcher exits with 2 too (engine_stub_run_test.cpp).
TEST(EngineStubStatus, AnUnpatchedRedistributableHasNoScriptAndExitsWithTwo) {
    auto run = editortest::RunWithoutDisplay(kProgramFolder + "/Quabrilex.bin", {"/hide"});
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 2) << run.output;
}

TEST(EngineStubStatus, SigtermInAWaitEndsTheRunWith143) {
    for (Stub stub : {Stub::Launcher, Stub::Redistributable}) {
        fixtures::TempFolder folder("stub-status");
        const Built built = Build(stub, folder, Lines{"WAITSECONDS 60", "HOST=never"});
        auto run = editortest::RunWithoutDisplay(built.executable, {"/hide"}, [&] {
            return fixtures::LogHolds(built.log, "   ---> Waiting 60 seconds...");
        });
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, 128 + SIGTERM) << run.output;
        const Lines log = fixtures::MaskDates(fixtures::ReadLogLines(built.log));
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2], "**** <now>: End script job.ftp ****");
    }
}

// Started with 0, 1 and 2 closed, a stub hands its run /dev/null there, never a file of the run.
TEST(EngineStubStatus, ClosedStandardDescriptorsBecomeDevNull) {
    for (Stub stub : {Stub::Launcher, Stub::Redistributable}) {
        fixtures::TempFolder folder("stub-status");
        const std::string probe = fixtures::WriteDescriptorProbe(folder).string();
        const Built built = Build(stub, folder, Lines{"LOCAL-EXECANDWAIT " + probe});
        auto run = editortest::RunWithoutDisplay("/bin/sh", {"-c", "exec \"$0\" \"$@\" <&- >&- 2>&-", built.executable,
                                                             "/hide"});
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(fixtures::ProbedDescriptors(folder), (Lines{"/dev/null", "/dev/null", "/dev/null"}));
    }
}

}  // namespace
