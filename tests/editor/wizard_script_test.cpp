/*
 * Checks three things: the script generated from the wizard's pages, the splitting of memo text
 * into lines, and the settings kept in an INI file. A generated script holds its passwords in
 * clear, so it is passed through the scrambling that saving applies before it is compared. The
 * expected scripts are joined from shared sections, so each row shows which sections its choices
 * add or leave out. The settings tests write to a temporary folder.
 */
#include "editor/core/wizard_script.h"

#include "fixtures/temp_folder.h"
#include "runner/script/scramble.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using editor::WizardPages;

// The script as saving stores it: password values scrambled.
std::vector<std::string> Saved(std::vector<std::string> lines) {
    // Works in place on the by-value parameter, so the caller's lines stay as they were.
    runner::ScrambleScriptLines(lines);
    return lines;
}

// Builds a saved password line: the key, then the scrambled value between two markers inside the
// quotes. Comparing it with a saved script relies on ScrambleText giving the same result for the
// same value each time.
std::string Scrambled(std::string_view key, std::string_view value) {
    return std::string(key) + "=\"" + runner::ScrambleMarker + runner::ScrambleText(value) + runner::ScrambleMarker +
           "\"";
}

struct ScriptRow {
    std::string rule;
    WizardPages pages;
    std::vector<std::string> expected;  // as saved
};

// The dial-up and proxy values are filled in whatever the flags say. A row with a flag off
// therefore shows that the choice itself removes the section, not that its fields were empty.
WizardPages Filled(bool dial, bool proxy) {
    WizardPages p;
    // The empty middle line must survive as a comment of its own, "; ", between the other two.
    p.description = {"Nightly upload", "", "of the reports"};
    // The first member is doNotDialUp, hence the negated flag.
    p.dialup = {!dial, "Office ISP", "dialer", "dial secret"};
    p.host.host = "127.0.0.1";
    p.host.user = "alice";
    p.host.password = "s3cret";
    p.host.port = "2121";
    p.host.timeout = "30";
    p.host.viaProxy = proxy;
    p.host.proxy = "proxy.local";
    p.host.proxyPort = "8021";
    p.commands = {"; Send a file to remote host", "send \"a.txt\" \"a.txt\""};
    return p;
}

// Lines several rows share.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    // Appends the parts in the order given; an empty part adds nothing.
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

const std::vector<std::string> kDescription{"; Nightly upload", "; ", "; of the reports", "; ------"};
// Timeout is written without quotes, unlike the other values of this section.
const std::vector<std::string> kFilledHost{"Host=\"127.0.0.1\"", "Port=\"2121\"", "User=\"alice\"",
                                           Scrambled("Password", "s3cret"), "Timeout=30", "; ------"};
const std::vector<std::string> kDial{"; ******* ...Dial up if not already connected to the Internet...", "Dial",
                                     "; ------"};
const std::vector<std::string> kConnect{"; *******  Connect to FTP host...", "connect", "; ------",
                                        "; *******  Command sequence..."};
// The empty string at the end is an expected blank line, which stands before the hangup section
// or, without dial-up, before the end of the script.
const std::vector<std::string> kDisconnect{"; ------", "; *******  Afterwards, disconnect from host!", "disconnect",
                                           ""};
const std::vector<std::string> kHangup{"; *******  At last, Hangup Internet connection!", "Hangup", "; ------"};
const std::vector<std::string> kEnd{"; ------", "; Script ends!"};
const std::vector<std::string> kCommands{"; Send a file to remote host", "send \"a.txt\" \"a.txt\""};

TEST(WizardScript, GeneratedScriptForEachChoiceOfPages) {
    WizardPages nothing;
    // The other members keep their defaults, so the first row also pins those: dialling up, port
    // 21, user anonymous and a timeout of 60. With no description and no commands, the script
    // opens with the separator and goes from the command heading straight to the disconnect
    // section.
    nothing.host.password = "guest@example.com";
    const std::vector<ScriptRow> rows{
        {"nothing filled in, dialling up",
         nothing,
         Join({{"; ------", "; Dial up to ISP:", "DialEntry=\"\"", "DialLoginUser=\"\"",
                Scrambled("DialLoginPassword", ""), "; ------", "Host=\"\"", "Port=\"21\"", "User=\"anonymous\"",
                Scrambled("Password", "guest@example.com"), "Timeout=60", "; ------"},
               kDial, kConnect, kDisconnect, kHangup, kEnd})},
        {"no dial-up, proxy, description and commands",
         Filled(false, true),
         Join({kDescription, kFilledHost, {"Proxy=\"proxy.local\"", "ProxyPort=\"8021\"", "; ------"}, kConnect,
               kCommands, kDisconnect, kEnd})},
        {"dial-up and no proxy",
         Filled(true, false),
         Join({kDescription,
               {"; Dial up to ISP:", "DialEntry=\"Office ISP\"", "DialLoginUser=\"dialer\"",
                Scrambled("DialLoginPassword", "dial secret"), "; ------"},
               kFilledHost, kDial, kConnect, kCommands, kDisconnect, kHangup, kEnd})},
    };
    for (const auto& row : rows) {
        const auto saved = Saved(editor::GenerateScript(row.pages));
        // Fatal, so that the loop below stays inside both lists; a missing or extra section is
        // reported here by its count.
        ASSERT_EQ(saved.size(), row.expected.size()) << row.rule;
        for (std::size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(saved[i], row.expected[i]) << row.rule << " line " << i;
    }
}

// Looks at the lines straight from GenerateScript, without Saved. If generating scrambled the
// values itself, these plain lines would be missing.
TEST(WizardScript, GeneratedPasswordsAreInClearUntilSaved) {
    const auto lines = editor::GenerateScript(Filled(true, false));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Password=\"s3cret\""), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DialLoginPassword=\"dial secret\""), lines.end());
}

// A newline ends a line and does not start another, so "a\nb\n" gives two lines and "\n" gives one
// empty line. A carriage return before the newline is dropped, and empty lines in the middle are
// kept.
TEST(WizardScript, MemoLines) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> rows{
        {"", {}}, {"a", {"a"}}, {"a\nb\n", {"a", "b"}}, {"a\r\n\nb", {"a", "", "b"}}, {"\n", {""}}};
    for (const auto& [text, lines] : rows) EXPECT_EQ(editor::MemoLines(text), lines) << text;
}

// Uses values that differ from the defaults, such as port 8021 against 21, so a setting that was
// not stored or not read back shows up.
TEST(WizardScript, StoredSettingsComeBackAndNeverHoldAPassword) {
    fixtures::TempFolder folder("wizard");
    const std::string ini = folder.file("vorlane.INI").string();
    editor::WizardStoredSettings settings;
    settings.doNotDialUp = true;
    settings.dialEntry = "Office ISP";
    settings.dialUser = "dialer";
    settings.viaProxy = true;
    settings.proxy = "proxy.local";
    settings.proxyPort = "8021";
    settings.left = 10;
    settings.top = 20;
    settings.width = 600;
    settings.height = 400;
    // A result that tests false means success. It is fatal because the rest reads the file.
    ASSERT_FALSE(editor::SaveWizardSettings(ini, settings)) << "written";

    const auto back = editor::LoadWizardSettings(ini);
    EXPECT_TRUE(back.doNotDialUp);
    EXPECT_EQ(back.dialEntry, "Office ISP");
    EXPECT_EQ(back.dialUser, "dialer");
    EXPECT_TRUE(back.viaProxy);
    EXPECT_EQ(back.proxy, "proxy.local");
    EXPECT_EQ(back.proxyPort, "8021");
    EXPECT_EQ(back.width, 600);
    const std::string text = folder.read("vorlane.INI");
    EXPECT_NE(text.find("[TScriptWizard]"), std::string::npos);
    // Searching without the first letter finds the word in either capitalisation, as a key or as
    // part of one.
    EXPECT_EQ(text.find("assword"), std::string::npos);
}

// A file that does not exist is not an error for the caller, as on a first start: loading gives
// dial-up on, proxy port 21 and a left position of -1.
TEST(WizardScript, MissingSettingsFileGivesTheDefaults) {
    fixtures::TempFolder folder("wizard");
    const auto settings = editor::LoadWizardSettings(folder.file("none.INI").string());
    EXPECT_FALSE(settings.doNotDialUp);
    EXPECT_EQ(settings.proxyPort, "21");
    EXPECT_EQ(settings.left, -1);
}

// The name comes from the running program, here the test binary, so renaming that binary changes
// the expected ending. Only the ending is compared, since the folder depends on the build.
TEST(WizardScript, IniIsNamedAfterTheExecutable) {
    const std::string path = editor::WizardIniPath();
    EXPECT_TRUE(path.ends_with("/editor_tests.INI")) << path;
}

}  // namespace
