#include "platform/ini_file.h"

#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(IniFile, ReadsSectionsAndKeysWithoutRegardToCase) {
    fixtures::TempFolder folder("ini");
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
    ini.writeInteger("a", "X", 3);
    ini.write("A", "z", "new");
    ini.write("C", "w", "v");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(folder.read("a.ini"),
              "; kept\r\n[A]\r\nX=3\r\nstrange line\r\nz=new\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=v\r\n");
}

TEST(IniFile, AByteOrderMarkAtTheStartIsNoPartOfTheFirstSectionAndIsWrittenBack) {
    fixtures::TempFolder folder("ini");
    folder.write("a.ini", "\xEF\xBB\xBF[A]\r\nx=1\r\n[B]\r\ny=\xEF\xBB\xBF" "2\r\n");
    IniFile ini((folder.path() / "a.ini").string());
    EXPECT_EQ(ini.readInteger("A", "x", 0), 1);
    EXPECT_EQ(ini.readString("B", "y", ""), "\xEF\xBB\xBF" "2");
    ini.write("A", "x", "3");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(folder.read("a.ini"), "\xEF\xBB\xBF[A]\r\nx=3\r\n[B]\r\ny=\xEF\xBB\xBF" "2\r\n");
}

TEST(IniFile, AMissingFileIsEmptyAndSaveCreatesIt) {
    fixtures::TempFolder folder("ini");
    IniFile ini((folder.path() / "new.ini").string());
    EXPECT_FALSE(ini.read("A", "b").has_value());
    ini.write("A", "b", "c");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(IniFile((folder.path() / "new.ini").string()).readString("A", "b", ""), "c");
    IniFile unwritable((folder.path() / "no-folder" / "x.ini").string());
    EXPECT_FALSE(unwritable.save());
}

}  // namespace
}  // namespace platform
