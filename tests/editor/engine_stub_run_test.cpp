// The built engine stubs: their marker areas lie where the editor looks for them, and patched
// copies really run a script with /hide, the launcher through halcrest, the redistributable
// executable from the lines it carries.
#include "editor/core/engine_stub.h"
#include "editor/core/exe_builder.h"
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"
#include "stub_program_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

using editortest::kProgramFolder;

// Measures the marker together with the zero bytes after it: a marker of 4 bytes followed by 6
// zeros gives 10. The search begins one byte past `start`, so a marker exactly at `start` does not
// count. Returns 0 when none is found.
std::size_t RoomOfFirst(const std::string& bytes, std::string_view marker, std::size_t start) {
    std::size_t at = bytes.find(marker, start + 1);
    if (at == std::string::npos) return 0;
    std::size_t end = at + marker.size();
    while (end < bytes.size() && bytes[end] == '\0') ++end;
    return end - at;
}

TEST(EngineStubRunTest, BuiltStubsHoldTheirAreasAfterTheSearchOffsets) {
    struct Row {
        std::string rule;
        std::string stub;
        std::string_view marker;
        std::size_t start;
        std::size_t room;
    };
    // The expected room is one byte less than the size of the area. Because only the first hit is
    // measured, a stray copy of the marker ahead of the area fails the row unless the same number
    // of zeros follows it.
    const std::vector<Row> rows = {
        {"launcher script path", "Quabril.bin", editor::ScriptPathMarker, editor::LauncherSearchStart, editor::PathAreaSize - 1},
        {"launcher runner path", "Quabril.bin", editor::RunnerPathMarker, editor::LauncherSearchStart, editor::PathAreaSize - 1},
        {"redistributable script path", "Quabrilex.bin", editor::ScriptPathMarker, editor::RedistSearchStart, editor::PathAreaSize - 1},
        {"redistributable runner path", "Quabrilex.bin", editor::RunnerPathMarker, editor::RedistSearchStart, editor::PathAreaSize - 1},
        {"redistributable first line slot", "Quabrilex.bin", editor::ScriptLineMarker, editor::RedistSearchStart, editor::SlotAreaSize - 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        const std::string bytes = fixtures::ReadFileBytes(kProgramFolder + "/" + row.stub);
        EXPECT_EQ(RoomOfFirst(bytes, row.marker, row.start), row.room);
    }
}

// Prompts that record each text in `said` and answer yes to the question, so an empty `said`
// proves that the build neither reported nor asked anything. The lambdas hold `said` by reference,
// so it must outlive the TFileCopy.
editor::FileCopyPrompts Silent(std::vector<std::string>& said) {
    auto note = [&said](const std::string& text) { said.push_back(text); };
    return {note, note, [&said](const std::string& text) {
                said.push_back(text);
                return true;
            }};
}

// The ALLPARAMS line is run once for each file given on the command line, with the file in place
// of %%ALLPAR%%. The first line is a comment and leaves no trace in the log.
const std::vector<std::string> kScript = {"; sent files", "HOST=start", "ALLPARAMS HOST=%%ALLPAR%%", "HOST=end"};

// The log of kScript run with the files "a b.txt" and "$(id);x", after MaskDates has put <now> for
// the times. /hide is an option and adds no HOST line. The last three items are a blank line, the
// end line and another blank line, and the redistributable's test inserts before them.
std::vector<std::string> ExpectedLog(const std::string& scriptName) {
    return {"**** <now>: Start script " + scriptName + " ** (V:3.20) **", "", " HOST=start", " HOST=a b.txt",
            " HOST=$(id);x", " HOST=end", "", "**** <now>: End script " + scriptName + " ****", ""};
}

TEST(EngineStubRunTest, PatchedLauncherStartsHalcrestOnItsScriptWithTheGivenFiles) {
    fixtures::TempFolder folder("launcher");
    // Blanks, quotes and a dollar sign in the path, like the "$(id);x" argument below, would come
    // out changed if a shell took part in the start.
    const std::filesystem::path script = folder.path() / "my \"odd\" scripts" / "daily $x.ftp";
    std::filesystem::create_directories(script.parent_path());
    std::string text;
    for (const auto& line : kScript) text += line + "\r\n";
    fixtures::WriteFileBytes(script, text);
    const std::string target = (folder.path() / "daily.exe").string();

    std::vector<std::string> said;
    editor::TFileCopy copy(Silent(said));
    ASSERT_TRUE(editor::BuildLauncher(copy, kProgramFolder, script.string(), target));
    EXPECT_TRUE(said.empty());
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    // The launcher is started directly below, so the build must have made it executable.
    EXPECT_TRUE(info.st_mode & S_IXUSR);

    auto run = editortest::RunWithoutDisplay(target, {"a b.txt", "$(id);x", "/hide"});
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(fixtures::MaskDates(fixtures::ReadLogLines(fixtures::HistoryPathOf(script))), ExpectedLog("daily $x.ftp"));
}

// The launcher of a script named back\slash.ftp runs that file, not back/slash.ftp beside it.
TEST(EngineStubRunTest, PatchedLauncherRunsTheScriptWhoseNameHoldsABackslash) {
    fixtures::TempFolder folder("launcher");
    const std::filesystem::path script = folder.path() / "back\\slash.ftp";
    // The path that results when the backslash is taken for a separator. It exists, so a wrong
    // conversion would run quietly and show up as "HOST=decoy" instead of failing to start.
    const std::filesystem::path decoy = folder.path() / "back" / "slash.ftp";
    std::filesystem::create_directories(decoy.parent_path());
    fixtures::WriteFileBytes(script, "HOST=mine\r\n");
    fixtures::WriteFileBytes(decoy, "HOST=decoy\r\n");
    const std::string target = (folder.path() / "slash.exe").string();
    std::vector<std::string> said;
    editor::TFileCopy copy(Silent(said));
    ASSERT_TRUE(editor::BuildLauncher(copy, kProgramFolder, script.string(), target));

    auto run = editortest::RunWithoutDisplay(target, {"/hide"});
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The log's name keeps the backslash too and lies beside the script, not in the folder "back".
    EXPECT_EQ(fixtures::MaskDates(fixtures::ReadLogLines(folder.path() / "back\\slash.History.txt")),
              (std::vector<std::string>{"**** <now>: Start script back\\slash.ftp ** (V:3.20) **", "", " HOST=mine", "",
                                        "**** <now>: End script back\\slash.ftp ****", ""}));
    // No log beside the decoy shows that it was not run as well.
    EXPECT_FALSE(std::filesystem::exists(decoy.parent_path() / "slash.History.txt"));
}

TEST(EngineStubRunTest, UnpatchedLauncherRefusesToRun) {
    // The stub as built still has its markers in place of paths, and must say so and end with code
    // 2 rather than look for a script.
    auto run = editortest::RunWithoutDisplay(kProgramFolder + "/Quabril.bin", {"/hide"});
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("not built by the editor"), std::string::npos);
}

TEST(EngineStubRunTest, RedistributableRunsTheLinesItCarries) {
    fixtures::TempFolder folder("redist");
    const std::string script = (folder.path() / "carried.ftp").string();  // never written: the lines travel inside
    const std::string target = (folder.path() / "carried.exe").string();
    // A file already stands at the target, so this build also covers the replacement.
    fixtures::WriteFileBytes(target, "an old build");

    std::vector<std::string> said;
    editor::TFileCopy copy(Silent(said));
    std::vector<std::string> lines = kScript;
    // This line must be unreadable in the executable and masked in the log, yet still be carried
    // and run.
    lines.push_back("Password=\"Secret99\"");
    auto flags = editor::BuildRedistributable(copy, kProgramFolder, script, lines, target);
    EXPECT_FALSE(flags.any());
    EXPECT_TRUE(said.empty());  // the old file was deleted first: no overwrite question
    EXPECT_EQ(fixtures::ReadFileBytes(target).find("Secret99"), std::string::npos);

    auto run = editortest::RunWithoutDisplay(target, {"a b.txt", "$(id);x", "/hide"});
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> expected = ExpectedLog("carried.ftp");
    // Three items from the end is the blank line before the end line, so the password lands right
    // after " HOST=end", where the script has it.
    expected.insert(expected.end() - 3, " Password <hidden>");
    EXPECT_EQ(fixtures::MaskDates(fixtures::ReadLogLines(fixtures::HistoryPathOf(script))), expected);
}

TEST(EngineStubRunTest, RedistributableLogsBesideItselfWhenTheScriptFolderIsNotThere) {
    fixtures::TempFolder folder("redist");
    // The script's folder does not exist, so the log cannot go there. It takes the executable's
    // name instead: moved.exe gives moved.History.txt, and the start and end lines name moved.exe
    // as well.
    const std::string target = (folder.path() / "moved.exe").string();
    std::vector<std::string> said;
    editor::TFileCopy copy(Silent(said));
    (void)editor::BuildRedistributable(copy, kProgramFolder, "/no/such/folder/original.ftp", {"HOST=here"}, target);
    auto run = editortest::RunWithoutDisplay(target, {"/hide"});
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(fixtures::MaskDates(fixtures::ReadLogLines(folder.path() / "moved.History.txt")),
              (std::vector<std::string>{"**** <now>: Start script moved.exe ** (V:3.20) **", "", " HOST=here", "",
                                        "**** <now>: End script moved.exe ****", ""}));
}

TEST(EngineStubRunTest, RedistributableBuildOfATooLongScriptLeavesNoExecutable) {
    fixtures::TempFolder folder("redist");
    const std::string target = (folder.path() / "long.exe").string();
    std::vector<std::string> said;
    editor::TFileCopy copy(Silent(said));
    // As many lines as there are slots is already too long, so this is the smallest count known
    // here to fail.
    std::vector<std::string> lines(editor::SlotCount, "HOST=x");
    EXPECT_THROW((void)editor::BuildRedistributable(copy, kProgramFolder, "/s/long.ftp", lines, target),
                 std::runtime_error);
    // The failed build must not leave a partly patched copy that could be started.
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
