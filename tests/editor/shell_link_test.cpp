// The link component: folder kinds, the file-name rules, show state and hot key, and links
// saved and loaded as desktop entries.
#include "editor/core/shell_link.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace editor;

constexpr TShortCut kF5 = 0x74;

TEST(ShellLinkTest, SendToFtpNamePlacesTheLinkInTheZenthorFolderAndCreatesIt) {
    fixtures::TempFolder folder("link");
    XdgHomes homes = XdgHomes::Below(folder.path().string());
    TPBShellLink link(homes);
    link.SetShellFolder(sfSendToFtp);
    const std::string zenthor = homes.dataHome + "/nautilus/scripts/Zenthor";
    // Choosing the folder kind only sets the path. The folder itself is made when a name is set.
    EXPECT_FALSE(std::filesystem::exists(zenthor));
    // A bare name is placed in the chosen folder and gets the extension.
    link.SetFileName("Item");
    EXPECT_EQ(link.FileName(), zenthor + "/Item.desktop");
    EXPECT_TRUE(std::filesystem::is_directory(zenthor));
}

TEST(ShellLinkTest, FileNameRules) {
    struct Row {
        std::string rule;
        std::string name;
        std::string expected;
    };
    // The extension is compared without regard to case, so capitals are kept and no second one is
    // added. A name that is nothing but the extension gives an empty result, and its folder is
    // dropped too.
    const std::vector<Row> rows = {
        {"the extension is added", "/tmp/x", "/tmp/x.desktop"},
        {"an extension in capitals is kept", "/tmp/x.DESKTOP", "/tmp/x.DESKTOP"},
        {"the extension alone gives an empty name", ".desktop", ""},
        {"the extension alone in capitals too", "/tmp/.DESKTOP", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        fixtures::TempFolder folder("link");
        TPBShellLink link(XdgHomes::Below(folder.path().string()));
        link.SetFileName(row.name);
        EXPECT_EQ(link.FileName(), row.expected);
    }
}

TEST(ShellLinkTest, SameFileNameTwiceDoesNothingEvenAfterTheFolderKindChanged) {
    fixtures::TempFolder folder("link");
    XdgHomes homes = XdgHomes::Below(folder.path().string());
    TPBShellLink link(homes);
    link.SetShellFolder(sfSendToFtp);  // places the name, creates nothing
    const std::string placed = link.FileName();
    EXPECT_EQ(placed, homes.dataHome + "/nautilus/scripts/Zenthor/");
    // The name equals the current one, so none of the usual steps run: the trailing slash stays,
    // no extension is added and no folder is made. Compare the first test, where a new name
    // creates the folder.
    link.SetFileName(placed);
    EXPECT_EQ(link.FileName(), placed);
    EXPECT_FALSE(std::filesystem::exists(homes.dataHome + "/nautilus/scripts/Zenthor"));
}

TEST(ShellLinkTest, FolderKindsUseTheXdgFolders) {
    fixtures::TempFolder folder("link");
    XdgHomes homes = XdgHomes::Below(folder.path().string());
    // The file below can only be written once its folder exists.
    std::filesystem::create_directories(homes.configHome);
    fixtures::WriteFileBytes(homes.configHome + "/user-dirs.dirs",
                             "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    // $HOME is replaced by the home folder of homes, not by that of the user running the tests.
    EXPECT_EQ(ShellFolderPath(sfDesktop, homes), homes.home + "/Schreibtisch");
    // The file has no line for the templates folder, so the usual name below the home folder is
    // used.
    EXPECT_EQ(ShellFolderPath(sfTemplates, homes), homes.home + "/Templates");
    EXPECT_EQ(ShellFolderPath(sfStartup, homes), homes.configHome + "/autostart");
    EXPECT_EQ(ShellFolderPath(sfSendTo, homes), homes.dataHome + "/nautilus/scripts");
    // This kind has no folder and gives an empty path instead of an error.
    EXPECT_EQ(ShellFolderPath(sfRecent, homes), "");
}

TEST(ShellLinkTest, LoadOfAMissingFileSpeaksTheChosenLanguage) {
    fixtures::TempFolder folder("link");
    TPBShellLink link(XdgHomes::Below(folder.path().string()));
    link.SetFileName(folder.file("none").string());
    try {
        link.Load();
        FAIL() << "no error";
    } catch (const EPBShellLink& error) {
        // French is the language of a link on which none was set.
        EXPECT_STREQ(error.what(), "Lien non trouvé.");
    }
    // Set on the same object after a failed load: the language is looked up when the error is
    // raised, not fixed at construction.
    link.SetLangType(ltEnglish);
    try {
        link.Load();
        FAIL() << "no error";
    } catch (const EPBShellLink& error) {
        EXPECT_STREQ(error.what(), "Link not found.");
    }
}

TEST(ShellLinkTest, WindowStateAndHotKey) {
    // Nothing here reads or writes a file, so the folder need not exist.
    TPBShellLink link(XdgHomes::Below("/nonexistent"));
    link.SetHotKey(kF5 | scCtrl | scAlt);
    // The low byte 0x74 is the key, and the high byte 0x06 holds Ctrl and Alt together. HotKey()
    // has to turn the word back into the same shortcut.
    EXPECT_EQ(link.HotKeyWord(), 0x0674);
    EXPECT_EQ(link.HotKey(), kF5 | scCtrl | scAlt);
    link.SetWindowState(wsMaximized);
    EXPECT_EQ(link.ShowCommand(), 3);
    link.SetWindowState(wsMinimized);
    EXPECT_EQ(link.ShowCommand(), 7);
}

TEST(ShellLinkTest, SavedLinkLoadsBackEveryField) {
    fixtures::TempFolder folder("link");
    TPBShellLink link(XdgHomes::Below(folder.path().string()));
    // Quotes, a percent sign, a dollar sign, blanks and a letter outside ASCII are characters that
    // a desktop entry may have to quote or escape, so a slip on either the saving or the loading
    // side shows up here.
    link.Description = "Upload \"daily\" 100% [/home/zoë/My Scripts/x.ftp]";
    link.Target = "/home/zoë/My Scripts/launcher $x";
    link.WorkingDir = "/home/zoë/prog/Scripts";
    link.Arguments = "\"one two\" three";
    link.SetWindowState(wsMinimized);
    link.SetHotKey(kF5 | scShift);
    link.SetFileName(folder.file("Daily upload").string());
    link.Save();

    // A second object, so the values can only come from the file. Its name includes the extension,
    // which the first object had added by itself.
    TPBShellLink read(XdgHomes::Below(folder.path().string()));
    read.SetFileName(folder.file("Daily upload.desktop").string());
    read.Load();
    EXPECT_EQ(read.Description, link.Description);
    EXPECT_EQ(read.Target, link.Target);
    EXPECT_EQ(read.WorkingDir, link.WorkingDir);
    EXPECT_EQ(read.Arguments, link.Arguments);
    EXPECT_EQ(read.WindowState(), wsMinimized);
    EXPECT_EQ(read.HotKey(), kF5 | scShift);
}

TEST(ShellLinkTest, ShowCommandTwoReadsBackAsNormal) {
    fixtures::TempFolder folder("link");
    // The quotes around the Exec program belong to the file format and must not end up in Target.
    folder.write("x.desktop", "[Desktop Entry]\nType=Application\nExec=\"/bin/true\"\nX-Zenthor-ShowCommand=2\n");
    TPBShellLink link(XdgHomes::Below(folder.path().string()));
    link.LoadFromFile(folder.file("x.desktop").string());
    EXPECT_EQ(link.WindowState(), wsNormal);
    EXPECT_EQ(link.Target, "/bin/true");
}

TEST(ShellLinkTest, FilesThatAreNoLinksRaiseTheReadError) {
    fixtures::TempFolder folder("link");
    // The literal is split because E is a hex digit and would otherwise be read as part of \x7f.
    // The length 6 covers all the bytes.
    folder.write("x.desktop", std::string("\x7f" "ELF\x02\x01", 6));
    TPBShellLink link(XdgHomes::Below(folder.path().string()));
    link.SetLangType(ltEnglish);
    EXPECT_THROW(link.LoadFromFile(folder.file("x.desktop").string()), EPBShellLink);
    link.Target = std::string(256, 'x');
    EXPECT_THROW(link.SaveToFile(folder.file("y.desktop").string()), EPBShellLink);
    // The save is refused for its 256-character target and must not leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.file("y.desktop")));
}

}  // namespace
