// "EDITTEXT" and "EDITFILE": what the editor window starts from and what the variable gets.
#include "windows_run.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

using Lines = std::vector<std::string>;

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

TEST(TextEditorCommands, EditTextWithoutTextStartsWithOneEmptyLine) {
    WindowsRun run;
    run.run({"EDITTEXT note"});
    EXPECT_EQ(run.view.editSessions.at(0).lines, Lines{""});
    EXPECT_EQ(run.storedVariable("note"), "\r\n");
}

TEST(TextEditorCommands, EditFileStoresTheFilesLinesAndLeavesTheFileAlone) {
    WindowsRun run;
    run.folder.write("notes.txt", "one\ntwo\r\nthree");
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
    run.view.editAnswer = [](const Lines&) { return Lines{"typed", "by hand"}; };
    run.run({"EDITFILE text missing.txt"});
    EXPECT_EQ(run.view.editSessions.at(0).lines, Lines{""});
    EXPECT_EQ(run.view.editSessions.at(0).caption, "TextEdit");
    EXPECT_EQ(run.storedVariable("text"), "typed\r\nby hand\r\n");
}

TEST(TextEditorCommands, SuccessIsUnchanged) {
    WindowsRun run;
    run.run({"HIDEINFO 1", "EDITTEXT a b", "LET S1=success"});
    EXPECT_EQ(run.variable("S1"), "False");
}

}  // namespace
}  // namespace runner
