// Loading a script: bytes, every kind of line end, a byte-order mark, and a bound on the size.
#include "fixtures/temp_folder.h"
#include "runner/script/script_error.h"
#include "runner/script/script_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace runner {
namespace {

using Lines = std::vector<std::string>;

TEST(SplitLines, AcceptsEveryLineEnd) {
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
    // A line end closes a line and doesn't open another, so a final one adds no empty line.
    EXPECT_EQ(SplitLines("a\r\n"), (Lines{"a"}));
    EXPECT_EQ(SplitLines("a\n\nb"), (Lines{"a", "", "b"}));
    // Only CR followed by LF counts as one line end. In the reverse order LF ends "a" and CR then
    // ends an empty line.
    EXPECT_EQ(SplitLines("a\n\r"), (Lines{"a", ""}));
    EXPECT_EQ(SplitLines(""), Lines{});
    // The explicit length 4 is needed because a plain literal would stop at the zero byte. Zero
    // and 0xFF are ordinary text here.
    EXPECT_EQ(SplitLines(std::string("x\0y\xFF", 4)), Lines{std::string("x\0y\xFF", 4)});
}

// One file content with the lines a script load must give and whether a mark was reported. For the
// plain text load the expected lines are computed from fileBytes instead.
struct MarkRow {
    const char* rule;
    std::string fileBytes;
    Lines scriptLines;
    bool byteOrderMark;
};

TEST(ReadScriptFile, AByteOrderMarkCountsOnlyAtTheVeryStartOfTheFile) {
    const std::vector<MarkRow> rows = {
        {"mark_is_not_part_of_the_first_line", "\xEF\xBB\xBFHOST=127.0.0.1\r\nCONNECT\r\n", {"HOST=127.0.0.1", "CONNECT"}, true},
        {"mark_before_an_empty_first_line", "\xEF\xBB\xBF\r\nX", {"", "X"}, true},
        {"mark_alone_leaves_no_line", "\xEF\xBB\xBF", {}, true},
        {"second_mark_is_text", "\xEF\xBB\xBF\xEF\xBB\xBFX", {"\xEF\xBB\xBFX"}, true},
        {"mark_on_a_later_line_is_text", "A\r\n\xEF\xBB\xBF" "B", {"A", "\xEF\xBB\xBF" "B"}, false},
        {"mark_inside_a_line_is_text", "A\xEF\xBB\xBF", {"A\xEF\xBB\xBF"}, false},
        {"part_of_a_mark_is_text", "\xEF\xBBX", {"\xEF\xBBX"}, false},
        {"no_mark", "X", {"X"}, false},
    };
    fixtures::TempFolder folder("halcrest-script-file");
    for (const auto& row : rows) {
        // Each row overwrites the same file, so nothing of the row before may remain in it.
        folder.write("marked.ftp", row.fileBytes);
        const std::string path = folder.file("marked.ftp").string();
        const ScriptFileLines file = ReadScriptFile(path);
        EXPECT_EQ(file.lines, row.scriptLines) << row.rule;
        EXPECT_EQ(file.byteOrderMark, row.byteOrderMark) << row.rule;
        EXPECT_EQ(LoadScriptFile(path), row.scriptLines) << row.rule;
        // The expectation splits the raw bytes, so for a marked file the three bytes of the mark
        // stay at the front of the first line.
        EXPECT_EQ(LoadTextFile(path), SplitLines(row.fileBytes)) << row.rule << ": a text file keeps every byte";
    }
}

TEST(LoadScriptFile, RefusesAFileLargerThanAScriptMayBe) {
    fixtures::TempFolder folder("halcrest-script-file");
    const auto path = folder.file("huge.ftp");
    folder.write("huge.ftp", "");
    // Extending an empty file puts it one byte over the limit without writing 64 MB of content.
    // The load has to refuse it by its size.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(kMaxScriptBytes) + 1), 0);
    try {
        LoadScriptFile(path.string());
        // Reached only if the load did not throw. FAIL() records the failure and returns from the
        // test, so the catch block isn't involved.
        FAIL();
    } catch (const ScriptError& error) {
        EXPECT_EQ(std::string(error.what()), "File too large: \"" + path.string() + "\" (more than 64 MB or 1000000 lines)");
    }
}

TEST(LoadScriptFile, RefusesMoreLinesThanAScriptMayHave) {
    fixtures::TempFolder folder("halcrest-script-file");
    // The limit's number of line ends gives that many empty lines, and the "x" after them is one
    // line too many.
    folder.write("lines.ftp", std::string(kMaxScriptLines, '\n') + "x");
    EXPECT_THROW(LoadScriptFile(folder.file("lines.ftp").string()), ScriptError);
    // Exactly at the limit: the last line end opens no further line, so the file must load in
    // full.
    folder.write("lines.ftp", std::string(kMaxScriptLines, '\n'));
    EXPECT_EQ(LoadScriptFile(folder.file("lines.ftp").string()).size(), kMaxScriptLines);
}

}  // namespace
}  // namespace runner
