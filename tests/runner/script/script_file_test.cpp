// Loading a script: bytes, every kind of line end, and a bound on the size.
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
    EXPECT_EQ(SplitLines("a\r\n"), (Lines{"a"}));
    EXPECT_EQ(SplitLines("a\n\nb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(SplitLines("a\n\r"), (Lines{"a", ""}));
    EXPECT_EQ(SplitLines(""), Lines{});
    EXPECT_EQ(SplitLines(std::string("x\0y\xFF", 4)), Lines{std::string("x\0y\xFF", 4)});
}

TEST(LoadScriptFile, RefusesAFileLargerThanAScriptMayBe) {
    fixtures::TempFolder folder("halcrest-script-file");
    const auto path = folder.file("huge.ftp");
    folder.write("huge.ftp", "");
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(kMaxScriptBytes) + 1), 0);
    try {
        LoadScriptFile(path.string());
        FAIL();
    } catch (const ScriptError& error) {
        EXPECT_EQ(std::string(error.what()), "File too large: \"" + path.string() + "\" (more than 64 MB or 1000000 lines)");
    }
}

TEST(LoadScriptFile, RefusesMoreLinesThanAScriptMayHave) {
    fixtures::TempFolder folder("halcrest-script-file");
    folder.write("lines.ftp", std::string(kMaxScriptLines, '\n') + "x");
    EXPECT_THROW(LoadScriptFile(folder.file("lines.ftp").string()), ScriptError);
    folder.write("lines.ftp", std::string(kMaxScriptLines, '\n'));
    EXPECT_EQ(LoadScriptFile(folder.file("lines.ftp").string()).size(), kMaxScriptLines);
}

}  // namespace
}  // namespace runner
