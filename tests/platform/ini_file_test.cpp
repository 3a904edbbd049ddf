/*
 * Checks a reader and writer of INI files that works on a copy in memory: reads and writes go to
 * the copy, and save() alone puts it on disk. Problems with the file don't show while values are
 * read or written, but come back from save() as an error code, which is false on success. The
 * tests therefore build a file, change values, save, and compare the bytes of the whole file, so
 * that lines nobody touched are checked too.
 */
#include "platform/ini_file.h"

#include "fixtures/temp_folder.h"
#include "fixtures/unprivileged.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(IniFile, ReadsSectionsAndKeysWithoutRegardToCase) {
    fixtures::TempFolder folder("ini");
    // Blanks around the name and the value are not part of them, so "Top = 110 " reads as 110.
    // "Left" is in two sections to show that a key is looked up in its own section and not in the
    // whole file.
    folder.write("a.ini", "; kept\r\n[TransferDialog]\r\nLeft=200\r\nTop = 110 \r\n[Other]\r\nLeft=5\r\n");
    IniFile ini((folder.path() / "a.ini").string());
    EXPECT_EQ(ini.readInteger("transferdialog", "LEFT", 0), 200);
    EXPECT_EQ(ini.readInteger("TransferDialog", "top", 0), 110);
    EXPECT_EQ(ini.readInteger("Other", "Left", 0), 5);
    EXPECT_EQ(ini.readInteger("Missing", "Left", 7), 7);
    EXPECT_EQ(ini.readString("TransferDialog", "State", "normal"), "normal");
}

TEST(IniFile, WritesInPlaceAndKeepsEveryOtherLine) {
    fixtures::TempFolder folder("ini");
    folder.write("a.ini", "; kept\r\n[A]\r\nx=1\r\nstrange line\r\n\r\n[B]\r\ny=2\r\n");
    IniFile ini((folder.path() / "a.ini").string());
    // Replaces the line of "x" where it stands, and the key takes the spelling of the writer:
    // "x=1" becomes "X=3".
    ini.writeInteger("a", "X", 3);
    // A new key goes behind the last line of its section that isn't empty, so the blank line
    // before [B] stays a divider. A new section, as in the next call, goes to the end of the file.
    ini.write("A", "z", "new");
    ini.write("C", "w", "v");
    ASSERT_FALSE(ini.save()) << "written";
    EXPECT_EQ(folder.read("a.ini"),
              "; kept\r\n[A]\r\nX=3\r\nstrange line\r\nz=new\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=v\r\n");
}

TEST(IniFile, AByteOrderMarkAtTheStartIsNoPartOfTheFirstSectionAndIsWrittenBack) {
    fixtures::TempFolder folder("ini");
    // The mark counts as one only at the very start; the same three bytes inside a value are data.
    // The literal is split before the 2 because a hex escape would otherwise take that digit as
    // its own.
    folder.write("a.ini", "\xEF\xBB\xBF[A]\r\nx=1\r\n[B]\r\ny=\xEF\xBB\xBF" "2\r\n");
    IniFile ini((folder.path() / "a.ini").string());
    EXPECT_EQ(ini.readInteger("A", "x", 0), 1);
    EXPECT_EQ(ini.readString("B", "y", ""), "\xEF\xBB\xBF" "2");
    ini.write("A", "x", "3");
    ASSERT_FALSE(ini.save()) << "written";
    EXPECT_EQ(folder.read("a.ini"), "\xEF\xBB\xBF[A]\r\nx=3\r\n[B]\r\ny=\xEF\xBB\xBF" "2\r\n");
}

TEST(IniFile, AMissingFileIsEmptyAndSaveCreatesIt) {
    fixtures::TempFolder folder("ini");
    IniFile ini((folder.path() / "new.ini").string());
    EXPECT_FALSE(ini.read("A", "b").has_value());
    ini.write("A", "b", "c");
    ASSERT_FALSE(ini.save()) << "written";
    EXPECT_EQ(IniFile((folder.path() / "new.ini").string()).readString("A", "b", ""), "c");
    // A missing file is fine, but a missing folder isn't made. The object can still be built and
    // written to, and the error comes from save().
    IniFile unwritable((folder.path() / "no-folder" / "x.ini").string());
    unwritable.write("A", "b", "c");
    EXPECT_EQ(unwritable.save(), std::errc::no_such_file_or_directory);
}

// Written again as it was read, a value leaves its line alone; with nothing changed the file is
// not written at all, so a file that was only read keeps its bytes, date and mode.
TEST(IniFile, AFileThatOnlyWasReadIsNotWritten) {
    fixtures::TempFolder folder("ini");
    const std::string bytes = "[A]\nx = 1\nname=caf\xE9\n";
    folder.write("a.ini", bytes);
    IniFile ini((folder.path() / "a.ini").string());
    // Writing the value that is already there changes nothing, not even the spelling of the key:
    // the next call uses "NAME" and the line keeps "name".
    ini.write("A", "x", ini.readString("A", "x", ""));
    ini.write("a", "NAME", ini.readString("A", "name", ""));
    // With the file gone, any write by save() would show, because the file would be there again.
    fs::remove(folder.path() / "a.ini");
    ASSERT_FALSE(ini.save()) << "nothing to write";
    EXPECT_FALSE(fs::exists(folder.path() / "a.ini")) << "not written";
    ini.write("A", "name", "other");
    ASSERT_FALSE(ini.save()) << "written";
    // A real change writes the whole file from memory, with every line ending in \r\n although the
    // file had \n. The untouched line keeps the spaces around its equals sign.
    EXPECT_EQ(folder.read("a.ini"), "[A]\r\nx = 1\r\nname=other\r\n");
}

// What cannot be read whole at once is no INI file to replace: a named pipe is not waited for,
// and neither it nor a file this user may not read loses its contents to a save.
TEST(IniFile, AFileThatCannotBeReadIsEmptyAndNotReplaced) {
    struct Row {
        const char* rule;
        std::function<void(const fs::path&)> make;
        std::errc error;
        fs::file_type stays;
    };
    // Opening a pipe for reading normally waits until somebody opens it for writing, so a plain
    // open would hang the test here. Neither row depends on permissions, so both hold for root
    // too.
    const std::vector<Row> rows = {
        {"named_pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, std::errc::not_supported,
         fs::file_type::fifo},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, std::errc::is_a_directory,
         fs::file_type::directory},
    };
    for (const Row& row : rows) {
        fixtures::TempFolder folder("ini");
        const fs::path path = folder.path() / "a.ini";
        row.make(path);
        IniFile ini(path.string());
        EXPECT_FALSE(ini.read("A", "x").has_value()) << row.rule;
        ini.write("A", "x", "1");
        // The failed read is remembered: saving the one new value over something whose contents
        // are unknown would lose them.
        EXPECT_EQ(ini.save(), row.error) << row.rule;
        EXPECT_EQ(fs::status(path).type(), row.stays) << row.rule;
    }
}

TEST(IniFile, AFileThisUserMayNotReadKeepsItsContents) {
    UNPRIVILEGED_TEST();
    fixtures::TempFolder folder("ini");
    folder.write("a.ini", "[A]\r\nkept=1\r\n");
    const fs::path path = folder.path() / "a.ini";
    // The file may be written but not read, so an empty copy could be saved over "kept=1" unless
    // the failed read stops it.
    fs::permissions(path, fs::perms(0200));
    IniFile ini(path.string());
    ini.write("A", "x", "1");
    EXPECT_EQ(ini.save(), std::errc::permission_denied);
    // Read permission has to come back before the test can look at the bytes.
    fs::permissions(path, fs::perms(0600));
    EXPECT_EQ(folder.read("a.ini"), "[A]\r\nkept=1\r\n");
}

}  // namespace
}  // namespace platform
