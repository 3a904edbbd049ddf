// "EDITTEXT" and "EDITFILE": what the editor window starts from and what the variable gets.
#include "fixtures/halcrest_run.h"
#include "windows_run.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

using Lines = std::vector<std::string>;

// No editAnswer is set, so the view returns the session's lines unchanged. The value stored is
// therefore the starting text plus a line end.
TEST(TextEditorCommands, EditTextShowsExactlyTheQuotedTextAndStoresItWithALineEnd) {
    WindowsRun run;
    auto log = run.run({"EDITTEXT note \"two words\"", "LET S1=success"});
    ASSERT_EQ(run.view.editSessions.size(), 1u);
    EXPECT_EQ(run.view.editSessions[0].lines, Lines{"two words"});
    EXPECT_EQ(run.view.editSessions[0].caption, "TextEdit");
    EXPECT_EQ(run.view.editSessions[0].currentFile, "");
    EXPECT_EQ(run.storedVariable("note"), "two words\r\n");
    EXPECT_EQ(log, (Lines{" EDITTEXT note \"two words\"", " LET S1=success"})) << "nothing is logged";
}

// Even a single empty line gets its line end, so the variable holds CR LF and is not empty.
TEST(TextEditorCommands, EditTextWithoutTextStartsWithOneEmptyLine) {
    WindowsRun run;
    run.run({"EDITTEXT note"});
    EXPECT_EQ(run.view.editSessions.at(0).lines, Lines{""});
    EXPECT_EQ(run.storedVariable("note"), "\r\n");
}

TEST(TextEditorCommands, EditFileStoresTheFilesLinesAndLeavesTheFileAlone) {
    WindowsRun run;
    // Mixes LF, CR LF and a last line without an end. The variable gets CR LF after each of the
    // three lines, the last included.
    run.folder.write("notes.txt", "one\ntwo\r\nthree");
    // The script names the file without a folder, so LocalDirectory has to be set before the run.
    run.runner.LocalDirectory = run.folder.path().string();
    run.run({"EDITFILE text notes.txt"});
    ASSERT_EQ(run.view.editSessions.size(), 1u);
    const TextEditSession& session = run.view.editSessions[0];
    EXPECT_EQ(session.lines, (Lines{"one", "two", "three"}));
    EXPECT_EQ(session.caption, "TextEdit [Editing file: notes.txt]");
    EXPECT_EQ(session.currentFile, (run.folder.path() / "notes.txt").string());
    EXPECT_EQ(run.storedVariable("text"), "one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(run.folder.read("notes.txt"), "one\ntwo\r\nthree");
}

TEST(TextEditorCommands, EditFileOfAMissingFileStoresWhatTheUserTyped) {
    WindowsRun run;
    run.runner.LocalDirectory = run.folder.path().string();
    // The answer ignores the lines it is given, so the stored value can only match if it comes
    // from what the window returned.
    run.view.editAnswer = [](const Lines&) { return Lines{"typed", "by hand"}; };
    run.run({"EDITFILE text missing.txt"});
    EXPECT_EQ(run.view.editSessions.at(0).lines, Lines{""});
    EXPECT_EQ(run.view.editSessions.at(0).caption, "TextEdit");
    EXPECT_EQ(run.storedVariable("text"), "typed\r\nby hand\r\n");
}

TEST(TextEditorCommands, SuccessIsUnchanged) {
    WindowsRun run;
    // LET copies success after the editor command has run, so S1 shows the state EDITTEXT leaves
    // behind.
    run.run({"HIDEINFO 1", "EDITTEXT a b", "LET S1=success"});
    EXPECT_EQ(run.variable("S1"), "False");
}

struct RunRow {
    const char* rule;
    std::string file;
    std::string saved;  // what SAVETOFILE makes of the variable: its lines, each trimmed
};

TEST(TextEditorCommands, EditFileInAHalcrestRunWithoutADisplayHandsBackEveryByte) {
    // The literals are split before the "e" because a hex escape swallows each hex digit that
    // follows it. In the third row the lone CR becomes CR LF and the final line end is gone from
    // the saved file.
    const std::vector<RunRow> rows{
        {"a UTF-8 mark at the start", "\xEF\xBB\xBFone\r\ntwo\r\n", "\xEF\xBB\xBFone\r\ntwo"},
        {"U+2029 inside a line", "para\xE2\x80\xA9sep\nnext", "para\xE2\x80\xA9sep\r\nnext"},
        {"a byte that is no UTF-8", "Gr\xC3\xB6\xC3\x9F" "e\rcaf\xE9\r\n", "Gr\xC3\xB6\xC3\x9F" "e\r\ncaf\xE9"},
    };
    for (const auto& row : rows) {
        // A new folder per row keeps an out.txt from an earlier row from satisfying this one.
        fixtures::TempFolder work("halcrest-editfile");
        work.write("in.txt", row.file);
        // Nothing formats this string, so the script really contains both percent signs on each
        // side of V.
        work.write("job.ftp", "EDITFILE V in.txt\r\nSAVETOFILE out.txt %%V%%\r\n");
        auto result = fixtures::RunHalcrest({"job.ftp", "/hide"}, work.path(), work.path() / "job.History.txt");
        EXPECT_EQ(result.exitCode, 0) << row.rule << ": " << result.standardError;
        EXPECT_EQ(work.read("out.txt"), row.saved) << row.rule;
        EXPECT_EQ(work.read("in.txt"), row.file) << row.rule;
    }
}

}  // namespace
}  // namespace runner
