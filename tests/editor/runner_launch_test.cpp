/*
 * Checks the string rules that turn a script path into its log path, its runner command, a Save As
 * path and the texts of the editor's messages. The paths are made up, as no file is read and no
 * program started.
 */
#include "editor/core/editor_messages.h"
#include "editor/core/runner_launch.h"
#include "editor/core/save_as_path.h"

#include <gtest/gtest.h>

namespace {

TEST(RunnerLaunch, CommandAndLogPaths) {
    struct Row {
        const char* rule;
        std::string script;
        std::string log;
    };
    // Only a slash separates folders. In "/s/a.b\\job" the file name is therefore "a.b\job", its
    // last dot is the one after "a", and everything from there on is replaced.
    const std::vector<Row> rows = {
        {"extension_replaced", "/s/job.ftp", "/s/job.History.txt"},
        {"blanks_kept", "/my scripts/my job.ftp", "/my scripts/my job.History.txt"},
        {"only_the_last_extension", "/s/a.b.ftp", "/s/a.b.History.txt"},
        {"shell_characters_are_plain_text", "/s/$(rm -rf x);'.ftp", "/s/$(rm -rf x);'.History.txt"},
        {"a_backslash_is_part_of_the_name", "/s/a.b\\job.ftp", "/s/a.b\\job.History.txt"},
        {"no_extension_after_a_backslash", "/s/a.b\\job", "/s/a.History.txt"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(editor::HistoryLogPath(row.script), row.log) << row.rule;
        const editor::RunnerCommand command = editor::RunnerCommandFor("/opt/vorlane", row.script);
        EXPECT_EQ(command.program, "/opt/vorlane/halcrest") << row.rule;
        // The path is a single list element, so blanks and shell characters in it need no quoting.
        EXPECT_EQ(command.arguments, std::vector<std::string>{row.script}) << row.rule << ": one argument";
    }
}

TEST(SaveAsPath, Table) {
    struct Row {
        const char* rule;
        std::string chosen;
        std::string expected;
    };
    // Blanks change only in the file name, since the folder has to keep the name it has on disk.
    const std::vector<Row> rows = {
        {"name_blanks_to_underscores", "/a b/my script.ftp", "/a b/my_script.ftp"},
        {"missing_extension_added", "/s/job", "/s/job.ftp"},
        {"extension_kept", "/s/job.FTP", "/s/job.FTP"},
    };
    for (const auto& row : rows) EXPECT_EQ(editor::SaveAsPath(row.chosen), row.expected) << row.rule;
}

TEST(EditorMessages, Texts) {
    EXPECT_EQ(editor::DeleteScriptQuestion("/s/job.ftp"), "Delete script: \"job.ftp\"?");
    EXPECT_EQ(editor::DeleteScriptQuestion("/s/back\\slash.ftp"), "Delete script: \"back\\slash.ftp\"?");
    // The messages name the file without its folder, and a backslash stays part of that name. Line
    // breaks are single \r characters.
    EXPECT_EQ(editor::ReplaceFileQuestion("/s/back\\slash.ftp"),
              "back\\slash.ftp already exists.\rDo you want to replace it?");
    EXPECT_EQ(editor::SaveChangedQuestion, "The file has changed...\r\rDo you want to save the changed file?");
    EXPECT_EQ(editor::HelpOpenFailedMessage,
              "Unable to open the HTML file which contains the help !\r\rPlease open this file in your "
              "Browser:\r\r  VorlHelp.html");
}

}  // namespace
