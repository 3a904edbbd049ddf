// Desktop entries written and read back: names with blanks, quotes, %, backslashes and
// non-ASCII letters come back unchanged, and an Exec line never gives a name more arguments.
#include "editor/core/desktop_entry.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct NameRow {
    std::string rule;
    std::string text;
};

// The same texts serve twice, as plain values and as one argument of an Exec line.
const std::vector<NameRow> kNames = {
    {"plain name", "/opt/zenthor/halcrest"},
    {"blanks inside", "/home/ann/My Scripts/daily upload.ftp"},
    {"blanks at both ends", "  padded  "},
    {"double and single quotes", "/tmp/say \"hi\" it's"},
    {"percent signs and field codes", "/tmp/100% %f %F %%u"},
    {"backslashes", "C:\\Program Files\\x\\\\y\\"},
    {"shell characters", "/tmp/$(rm -rf ~); `id` | cat > x & echo $HOME ~ * ? # ( ) < >"},
    {"semicolons and equals", "a;b=c;"},
    {"non-ASCII letters", "/home/zoë/Überweisung – déjà vu/日本.ftp"},
    {"tab and line break", "one\ttwo\nthree\rfour"},
    {"an argument that looks like an option", "--help"},
    {"empty text", ""},
};

TEST(DesktopEntryTest, StringValuesComeBackUnchanged) {
    for (const auto& row : kNames) {
        SCOPED_TRACE(row.rule);
        fixtures::TempFolder folder("entry");
        editor::DesktopEntry entry;
        entry.set("Name", row.text);
        // Brackets put the text in the middle of a value, so blanks, line breaks and the empty
        // text are also tried away from its ends.
        entry.set("Comment", "x [" + row.text + "]");
        const std::string path = folder.file("x.desktop").string();
        editor::WriteDesktopEntryFile(path, entry);
        editor::DesktopEntry read = editor::ReadDesktopEntryFile(path);
        EXPECT_EQ(read.get("Name"), row.text);
        EXPECT_EQ(read.get("Comment"), "x [" + row.text + "]");
    }
}

TEST(DesktopEntryTest, ExecArgumentsComeBackAsTheSameList) {
    for (const auto& row : kNames) {
        SCOPED_TRACE(row.rule);
        fixtures::TempFolder folder("entry");
        // The text stands between two ordinary arguments, so one that splits, vanishes or swallows
        // its neighbour changes the list. The "%F" added by ExecLine is not expected back, while a
        // "%F" inside a text must survive.
        const std::vector<std::string> arguments{"/opt/prog folder/launcher", row.text, "second"};
        editor::DesktopEntry entry;
        entry.set("Exec", editor::ExecLine(arguments, "%F"));
        const std::string path = folder.file("x.desktop").string();
        editor::WriteDesktopEntryFile(path, entry);
        const std::string exec = *editor::ReadDesktopEntryFile(path).get("Exec");
        EXPECT_EQ(editor::SplitExecLine(exec), arguments);
    }
}

TEST(DesktopEntryTest, ExecQuotingFollowsTheDesktopEntryRules) {
    struct Row {
        std::string rule;
        std::vector<std::string> arguments;
        std::string line;  // as the file holds it
    };
    // Two layers of escaping add up: the Exec quoting turns one backslash into two, and the string
    // value doubles both, which makes four. A quote first becomes \" and then \\" in the file. The
    // percent sign is doubled once, and the field code after the arguments stays unquoted.
    const std::vector<Row> rows = {
        {"every argument is quoted", {"/a b/c", "d"}, "Exec=\"/a b/c\" \"d\" %f"},
        {"quote, backtick and dollar are escaped", {"a\"b`c$d"}, "Exec=\"a\\\\\"b\\\\`c\\\\$d\" %f"},
        {"a backslash takes four in the file", {"a\\b"}, "Exec=\"a\\\\\\\\b\" %f"},
        {"a percent sign is doubled", {"50%"}, "Exec=\"50%%\" %f"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        editor::DesktopEntry entry;
        entry.set("Exec", editor::ExecLine(row.arguments, "%f"));
        EXPECT_EQ(editor::FormatDesktopEntry(entry), "[Desktop Entry]\n" + row.line + "\n");
    }
}

TEST(DesktopEntryTest, ControlCharactersCannotBeWritten) {
    editor::DesktopEntry entry;
    // set() has to accept the byte 0x01, as it stands outside the expected throw; the error must
    // come from the formatting.
    entry.set("Name", std::string("a\x01z"));
    EXPECT_THROW((void)editor::FormatDesktopEntry(entry), editor::DesktopEntryError);
}

TEST(DesktopEntryTest, TextWithoutTheGroupIsNoEntry) {
    EXPECT_THROW(editor::ParseDesktopEntry("Name=x\n"), editor::DesktopEntryError);
    // The length of 7 keeps the three zero bytes, which would otherwise end the string. The
    // literal is split because the E would be read as another hex digit of \x7f.
    EXPECT_THROW(editor::ParseDesktopEntry(std::string("\x7f" "ELF\0\0\0", 7)), editor::DesktopEntryError);
    // The Name of the other group must not be taken, and unescaped blanks around the key and value
    // are dropped.
    auto entry = editor::ParseDesktopEntry("# c\n[Other]\nName=no\n[Desktop Entry]\nName = yes \n");
    EXPECT_EQ(entry.get("Name"), "yes");
}

}  // namespace
