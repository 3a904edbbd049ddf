// Send-To entries in a temporary XDG data folder: adding, finding, removing, the launcher
// actually run with selected files, and the template script.
#include "editor/core/script_text_file.h"
#include "editor/core/send_to.h"
#include "editor/core/shell_link.h"
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"
#include "stub_program_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace editor;
using editortest::kProgramFolder;

// A fixture keeps a whole XDG tree below its own temporary folder, so two tests never see each
// other's entries. The order of the members matters: homes is built from folder.path(), so folder
// has to be declared first. The three callbacks of copy hold this, so a fixture has to stay where
// it was built and must not be copied or moved.
struct SendToFixture {
    fixtures::TempFolder folder{"sendto"};
    XdgHomes homes = XdgHomes::Below(folder.path().string());
    // Texts from all three callbacks, in the order they were called. An empty list therefore shows
    // that nothing was reported and nothing was asked.
    std::vector<std::string> said;
    // Read at the moment a question is asked, so a test can let one add succeed, change the value
    // and have the next add refused.
    bool answer = true;
    TFileCopy copy{{[this](const std::string& t) { said.push_back(t); }, [this](const std::string& t) { said.push_back(t); },
                    [this](const std::string& t) {
                        said.push_back(t);
                        return answer;
                    }}};
    std::string zenthor() const { return homes.dataHome + "/nautilus/scripts/Zenthor"; }
    // Sorted because directory_iterator promises no order. The folder has to exist already, as the
    // iterator throws on a missing one.
    std::vector<std::string> menu() const {
        std::vector<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(zenthor())) names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST(SendToTest, ScriptUsesParameters) {
    struct Row {
        std::string rule;
        std::vector<std::string> lines;
        bool uses;
    };
    // The rows show that ALLPARAMS counts only as the first word of a line, with leading blanks
    // and case ignored, while a %%Param1%% variable counts within a line unless that line is a
    // comment.
    const std::vector<Row> rows = {
        {"a parameter variable", {"send \"%%Param1%%\""}, true},
        {"an ALLPARAMS line in any case", {"  allParams send x"}, true},
        {"a parameter only on a comment line", {"; send \"%%Param1%%\""}, false},
        {"ALLPARAMS inside a line does not count", {"message \"ALLPARAMS\""}, false},
        {"no lines", {}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(ScriptUsesParameters(row.lines), row.uses);
    }
}

TEST(SendToTest, DescriptionsThatCannotNameAFileAreRefused) {
    // The description becomes the name of a file in the menu folder, so it must not be empty, be a
    // dot name, contain a slash or break the line.
    for (const std::string& bad : {std::string(""), std::string("."), std::string(".."), std::string("../../x"),
                                   std::string("a/b"), std::string("a\nb")}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(CheckSendToDescription(bad), std::invalid_argument);
    }
    // Quotes, percent signs and asterisks are ordinary characters in a Linux file name and have to
    // stay allowed.
    EXPECT_NO_THROW(CheckSendToDescription("Upload to \"web\" 100% *now*"));
}

TEST(SendToTest, AddedEntryIsFoundAgainWhateverTheCaseOfTheScriptPath) {
    SendToFixture f;
    const std::string script = "/srv/My Scripts/Daily.ftp";
    // The script path goes in with quotes around it because it holds blanks. The checks below
    // expect it back without them.
    ASSERT_TRUE(AddSendToItem("Daily upload", "\"" + script + "\"", kProgramFolder, f.copy, f.homes));
    EXPECT_TRUE(f.said.empty());
    EXPECT_TRUE(std::filesystem::exists(f.zenthor() + "/Daily upload"));
    EXPECT_EQ(FindSendToItem(script, f.homes), "Daily upload.desktop");
    // The search trims outer blanks and ignores case, so this spelling has to lead to the same
    // link.
    EXPECT_EQ(FindSendToItem("  /SRV/my scripts/daily.FTP ", f.homes), "Daily upload.desktop");
    EXPECT_EQ(FindSendToItem("/srv/My Scripts/Other.ftp", f.homes), "");

    TPBShellLink link(f.homes);
    link.LoadFromFile(f.zenthor() + "/Daily upload.desktop");
    // The script path in brackets at the end of the description ties a link to its script. The
    // tests further down plant links by hand that are matched through this part alone.
    EXPECT_EQ(link.Description, "Daily upload [" + script + "]");
    EXPECT_EQ(link.Target, f.zenthor() + "/Daily upload");
    EXPECT_EQ(link.WorkingDir, kProgramFolder + "/Scripts");
    // The link passes no arguments of its own, since the launcher already knows its script. The
    // selected files are the only parameters, as the next test shows.
    EXPECT_EQ(link.Arguments, "");
}

TEST(SendToTest, TheEntryRunsTheScriptOnTheSelectedFiles) {
    SendToFixture f;
    const std::string script = (f.folder.path() / "send.ftp").string();
    fixtures::WriteFileBytes(script, "ALLPARAMS HOST=%%ALLPAR%%\r\n");
    ASSERT_TRUE(AddSendToItem("Send them", script, kProgramFolder, f.copy, f.homes));
    // Three arguments go in but only two HOST lines come out in the log: "/hide" is not handed to
    // the script as a selected file.
    auto run = editortest::RunWithoutDisplay(f.zenthor() + "/Send them", {"/tmp/one file.txt", "two", "/hide"});
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    auto log = fixtures::MaskDates(fixtures::ReadLogLines(fixtures::HistoryPathOf(script)));
    // The ALLPARAMS line runs once for each file, with %%ALLPAR%% replaced by that file's name.
    // Only the word ALLPARAMS is taken off, so the blank after it stays at the start of the logged
    // line.
    EXPECT_EQ(log, (std::vector<std::string>{"**** <now>: Start script send.ftp ** (V:3.20) **", "",
                                             " HOST=/tmp/one file.txt", " HOST=two", "",
                                             "**** <now>: End script send.ftp ****", ""}));
}

TEST(SendToTest, RemoveOffersEveryEntryAndDeletesLauncherThenLink) {
    SendToFixture f;
    const std::string script = "/srv/a.ftp";
    ASSERT_TRUE(AddSendToItem("First", script, kProgramFolder, f.copy, f.homes));
    ASSERT_TRUE(AddSendToItem("Second", script, kProgramFolder, f.copy, f.homes));
    ASSERT_TRUE(AddSendToItem("Other", "/srv/b.ftp", kProgramFolder, f.copy, f.homes));
    std::vector<SendToEntry> entries = SendToEntriesOf(script, f.homes);
    // An ASSERT, because the next lines index into the list and must not run on a shorter one.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "First");
    EXPECT_EQ(entries[1].name, "Second");
    // Each removal has to take both files of its entry, so only the launcher and link of the third
    // entry, which belongs to another script, may be left.
    for (const auto& entry : entries) EXPECT_TRUE(RemoveSendToEntry(entry, f.homes));
    std::vector<std::string> left;
    for (const auto& item : std::filesystem::directory_iterator(f.zenthor())) left.push_back(item.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Other", "Other.desktop"}));
}

TEST(SendToTest, NoToTheOverwriteQuestionKeepsTheOtherScriptsEntry) {
    SendToFixture f;
    ASSERT_TRUE(AddSendToItem("two q", "/srv/b.ftp", kProgramFolder, f.copy, f.homes));
    // Both files are read before the second add, so the comparison at the end covers their full
    // content and not just their presence.
    const std::string launcher = fixtures::ReadFileBytes(f.zenthor() + "/two q");
    const std::string link = fixtures::ReadFileBytes(f.zenthor() + "/two q.desktop");
    f.answer = false;
    EXPECT_FALSE(AddSendToItem("two q", "/srv/a.ftp", kProgramFolder, f.copy, f.homes));
    // A refused overwrite leaves two texts: the question, then the message that the add failed.
    // The call returns false and does not throw.
    EXPECT_EQ(f.said, (std::vector<std::string>{"The file " + f.zenthor() + "/two q\r already exists. Overwrite ?",
                                                "Execution failed"}));
    EXPECT_EQ(fixtures::ReadFileBytes(f.zenthor() + "/two q"), launcher);
    EXPECT_EQ(fixtures::ReadFileBytes(f.zenthor() + "/two q.desktop"), link);
    EXPECT_EQ(FindSendToItem("/srv/b.ftp", f.homes), "two q.desktop");
    EXPECT_EQ(FindSendToItem("/srv/a.ftp", f.homes), "");
}

// Yes to replacing another script's launcher, then a link that cannot be stored (the script's
// path makes its description too long): that script's launcher and link stay as they were.
TEST(SendToTest, AnAddWhoseLinkCannotBeStoredKeepsTheOtherScriptsEntry) {
    SendToFixture f;
    ASSERT_TRUE(AddSendToItem("two q", "/srv/b.ftp", kProgramFolder, f.copy, f.homes));
    const std::string launcher = fixtures::ReadFileBytes(f.zenthor() + "/two q");
    const std::string link = fixtures::ReadFileBytes(f.zenthor() + "/two q.desktop");
    // This path has 5 + 250 + 6 = 261 characters. With "two q [" before it and "]" after it, the
    // description grows to 269.
    const std::string longScript = "/srv/" + std::string(250, 'p') + "/a.ftp";
    try {
        (void)AddSendToItem("two q", longScript, kProgramFolder, f.copy, f.homes);
        // ADD_FAILURE records the failure and goes on, so the checks on the untouched files below
        // still run.
        ADD_FAILURE() << "the link was saved";
    } catch (const EPBShellLink& error) {
        EXPECT_EQ(std::string(error.what()), "Erreur en écriture.");
    }
    EXPECT_TRUE(f.said.empty()) << "nothing was copied, so nothing was asked";
    EXPECT_EQ(fixtures::ReadFileBytes(f.zenthor() + "/two q"), launcher);
    EXPECT_EQ(fixtures::ReadFileBytes(f.zenthor() + "/two q.desktop"), link);
    EXPECT_EQ(FindSendToItem("/srv/b.ftp", f.homes), "two q.desktop");
}

// A description this long gives a link path longer than a link may have: the add fails before
// the copy.
TEST(SendToTest, AFailedAddRemovesOnlyWhatItCreated) {
    // With ".desktop" the link's file name has 235 characters, which is still a valid name on
    // common Linux file systems. It is the full path that gets too long:
    // "/nautilus/scripts/Zenthor/" adds 26, giving 261 before the data folder is even counted.
    const std::string description(227, 'd');
    struct Row {
        const char* rule;
        bool linkBefore;  // another script's link of that name, without its launcher
        std::vector<std::string> menuAfter;
    };
    const std::vector<Row> rows = {
        {"the new launcher goes again", false, {}},
        {"a link that was there stays as it was", true, {description + ".desktop"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        // A new fixture for each row, so that a link planted for one row cannot turn up in
        // another.
        SendToFixture f;
        // Made here so that menu() can list the folder even when the failed add leaves nothing in
        // it.
        std::filesystem::create_directories(f.zenthor());
        const std::string linkPath = f.zenthor() + "/" + description + ".desktop";
        // The bracketed path names /srv/b.ftp, so this link belongs to another script although its
        // file name is the one the add wants.
        const std::string linkBytes = "[Desktop Entry]\nType=Application\nName=d\nComment=d [/srv/b.ftp]\n";
        if (row.linkBefore) fixtures::WriteFileBytes(linkPath, linkBytes);
        try {
            (void)AddSendToItem(description, "/srv/a.ftp", kProgramFolder, f.copy, f.homes);
            ADD_FAILURE() << "the link was saved";
        } catch (const EPBShellLink& error) {
            EXPECT_EQ(std::string(error.what()), "Erreur en écriture.");
        }
        EXPECT_TRUE(f.said.empty());
        EXPECT_EQ(f.menu(), row.menuAfter);
        if (row.linkBefore) {
            EXPECT_EQ(fixtures::ReadFileBytes(linkPath), linkBytes);
        }
        // Even with the planted link in place, no entry may be reported for the script whose add
        // failed.
        EXPECT_TRUE(SendToEntriesOf("/srv/a.ftp", f.homes).empty());
    }
}

TEST(SendToTest, RemoveNeverDeletesATargetOutsideTheSendToFolder) {
    SendToFixture f;
    std::filesystem::create_directories(f.zenthor());
    const std::string precious = (f.folder.path() / "precious.txt").string();
    fixtures::WriteFileBytes(precious, "keep me");
    TPBShellLink planted(f.homes);
    // The path in capitals still matches /srv/a.ftp, so the planted link is listed as an entry of
    // that script and reaches the removal step.
    planted.Description = "x [/SRV/A.FTP]";
    planted.Target = precious;
    planted.SaveToFile(f.zenthor() + "/planted.desktop");

    std::vector<SendToEntry> entries = SendToEntriesOf("/srv/a.ftp", f.homes);
    ASSERT_EQ(entries.size(), 1u);
    // The target lies in the temporary folder but above the menu folder, so the removal refuses.
    // It refuses as a whole: the target and the link both stay.
    EXPECT_FALSE(RemoveSendToEntry(entries[0], f.homes));
    EXPECT_EQ(fixtures::ReadFileBytes(precious), "keep me");
    EXPECT_TRUE(std::filesystem::exists(f.zenthor() + "/planted.desktop"));
}

TEST(SendToTest, UnreadableLinksAreSkipped) {
    SendToFixture f;
    std::filesystem::create_directories(f.zenthor());
    // The text holds the right bracketed path but no [Desktop Entry] group. A plain text search
    // would report this file; the search has to pass over it without throwing and still find the
    // good link.
    fixtures::WriteFileBytes(f.zenthor() + "/broken.desktop", "no group here [/SRV/A.FTP]");
    ASSERT_TRUE(AddSendToItem("Good", "/srv/a.ftp", kProgramFolder, f.copy, f.homes));
    EXPECT_EQ(FindSendToItem("/srv/a.ftp", f.homes), "Good.desktop");
}

TEST(SendToTest, TemplateIsSavedWithScrambledPasswordsAndOpensInClear) {
    fixtures::TempFolder folder("template");
    const std::string path = folder.file("upload.ftp").string();
    WriteSendToTemplate(path, "/pub/in");
    const std::string bytes = fixtures::ReadFileBytes(path);
    // The two placeholders stand for the password values, so neither may appear as plain text in
    // the saved bytes. Loading has to bring them back, which the comparison with the template
    // lines confirms.
    EXPECT_EQ(bytes.find("<Your FTP password here>"), std::string::npos);
    EXPECT_EQ(bytes.find("<Your password here>"), std::string::npos);
    ScriptText text = LoadScriptText(path);
    EXPECT_EQ(text.lines, SendToTemplateLines("/pub/in"));
    EXPECT_EQ(text.lines.size(), 61u);
    // Indexes count from zero, so this is the 25th line. The folder is put in at two places, here
    // and in the message at index 33.
    EXPECT_EQ(text.lines[24], " Remote-CD \"/pub/in\"");
    EXPECT_EQ(text.lines[33], "Message \"Unable to send to directory '/pub/in' on host '' !\"");
    EXPECT_EQ(text.lines[11], "Password=\"<Your FTP password here>\"");
    // A line break in the folder would end the Remote-CD line early and turn the rest into a
    // script line of its own, so it is refused.
    EXPECT_THROW(WriteSendToTemplate(path, "/pub\r\ndisconnect"), std::invalid_argument);
}

}  // namespace
