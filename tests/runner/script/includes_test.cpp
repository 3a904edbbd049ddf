// "#INCLUDE": the pre-pass over the loaded script, the run-time command, the search and its bounds.
#include "fixtures/temp_folder.h"
#include "runner/script/includes.h"
#include "runner/script/script_error.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace runner {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Resolves "#INCLUDE" lines against real files in a temporary tree, in two ways: ExpandIncludes
// rewrites the whole list before a run, and IncludeAtRunTime replaces the one line at an index.
// Every test starts with a program folder holding Scripts, a work folder as current directory, and
// a separate folder for the main script. Write fills the tree, search says where to look, and
// tally adds up bytes over run-time calls. The current directory belongs to the whole process, so
// these tests cannot run in parallel threads.
class Includes : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root.path() / "prog" / "Scripts");
        fs::create_directories(root.path() / "work");
        fs::create_directories(root.path() / "elsewhere");
        // This must be read before the change of directory below, or TearDown would return to the
        // temporary tree.
        saved_ = fs::current_path();
        fs::current_path(root.path() / "work");
        // The main script itself is never written. Its path matters only for its folder and its
        // extension.
        search = {(root.path() / "prog").string(), (root.path() / "elsewhere" / "main.ftp").string(), 1};
    }
    void TearDown() override { fs::current_path(saved_); }

    void Write(const std::string& relative, const std::string& bytes) {
        fs::create_directories(root.file(relative).parent_path());
        root.write(relative, bytes);
        // The mode is set explicitly because a loose umask could leave the file writable by
        // everybody, and such files are refused.
        chmod(root.file(relative).c_str(), 0644);
    }

    fixtures::TempFolder root{"halcrest-includes"};
    IncludeSearch search;
    IncludeTally tally;

private:
    fs::path saved_;
};

TEST_F(Includes, ThePrePassInsertsFilesFromTheScriptsFolderToAnyDepth) {
    // Both line endings are accepted, and the line break that ends inner.ftp adds no empty line
    // after D.
    Write("prog/Scripts/outer.ftp", "A\r\n#include inner.ftp\r\nB");
    Write("prog/Scripts/inner.ftp", "C\nD\n");
    Lines lines = {"first", "  #INCLUDE \"outer.ftp\"  ", "last"};
    ExpandIncludes(lines, search);
    EXPECT_EQ(lines, (Lines{"first", "; Included file outer.ftp...", "A", "; Included file inner.ftp...", "C", "D", "B", "last"}));
}

TEST_F(Includes, ThePrePassReportsAMissingFileInTheScript) {
    Write("elsewhere/beside.ftp", "X");  // only the run-time step looks beside the script
    Lines lines = {"#INCLUDE beside.ftp", "next"};
    ExpandIncludes(lines, search);
    // One missing include becomes two lines: a command that tells the user, and a comment that
    // marks the place.
    EXPECT_EQ(lines, (Lines{"Message \"File beside.ftp not found!!\"", "; !! Included file beside.ftp not found !!", "next"}));
}

TEST_F(Includes, ThePrePassLeavesVariableNamesAndEmptyIncludesAlone) {
    // A name with %%dir%% has no value yet at load time, so the line stays for the run-time step.
    // #INCLUDEX is a different word and not an include at all.
    Lines lines = {"#INCLUDE %%dir%%/x.ftp", "#INCLUDE", "#INCLUDEX"};
    const Lines before = lines;
    ExpandIncludes(lines, search);
    EXPECT_EQ(lines, before);
}

TEST_F(Includes, AByteOrderMarkBeforeAnIncludedFileIsNotPartOfItsFirstLine) {
    struct Row {
        const char* rule;
        bool atRunTime;
    };
    const std::vector<Row> rows = {{"load_time_include", false}, {"run_time_include", true}};
    // The three bytes EF BB BF are dropped only at the very start of the file. The same bytes
    // before the second line are content and stay.
    Write("prog/Scripts/marked.inc", "\xEF\xBB\xBFUSER=first\r\n\xEF\xBB\xBFkept\r\n");
    const Lines included = {"; Included file marked.inc...", "USER=first", "\xEF\xBB\xBFkept"};
    for (const auto& row : rows) {
        Lines lines = {"#INCLUDE marked.inc"};
        if (row.atRunTime) {
            int index = 0;
            IncludeAtRunTime(lines, lines[0], index, search, tally);
        } else {
            ExpandIncludes(lines, search);
        }
        EXPECT_EQ(lines, included) << row.rule;
    }
}

TEST_F(Includes, AFileThatIncludesItselfEndsWithAnError) {
    Write("prog/Scripts/self.ftp", "line\r\n#INCLUDE self.ftp\r\n");
    Lines lines = {"#INCLUDE self.ftp"};
    try {
        ExpandIncludes(lines, search);
        FAIL();
    } catch (const ScriptError& error) {
        EXPECT_EQ(std::string(error.what()), "#INCLUDE nested more than 16 levels deep at self.ftp (does a file include itself?)");
    }
    // The depth limit also ends a loop through two files, where neither includes itself directly.
    Write("prog/Scripts/a.ftp", "#INCLUDE b.ftp");
    Write("prog/Scripts/b.ftp", "#INCLUDE a.ftp");
    lines = {"#INCLUDE a.ftp"};
    EXPECT_THROW(ExpandIncludes(lines, search), ScriptError);
}

TEST_F(Includes, AFileThatIncludesItselfTwiceEndsBeforeMemoryRunsOut) {
    // Each level doubles the includes. Sixteen full levels would add 1 + 2 + 4 and so on, 65535
    // copies of the long line or about 65 MB. Any ScriptError passes, so the test does not fix
    // which limit stops it.
    Write("prog/Scripts/twice.ftp", std::string(1000, 'x') + "\n#INCLUDE twice.ftp\n#INCLUDE twice.ftp\n");
    Lines lines = {"#INCLUDE twice.ftp"};
    EXPECT_THROW(ExpandIncludes(lines, search), ScriptError);
}

TEST_F(Includes, InstalledScriptsComeBeforeTheCurrentDirectory) {
    Write("prog/Scripts/common.ftp", "installed");
    Write("work/common.ftp", "current");
    Lines lines = {"#INCLUDE common.ftp"};
    ExpandIncludes(lines, search);
    EXPECT_EQ(lines[1], "installed");
    // The program folder itself comes before its Scripts folder, so this third copy now wins over
    // the installed one.
    Write("prog/common.ftp", "program folder");
    lines = {"#INCLUDE common.ftp"};
    ExpandIncludes(lines, search);
    EXPECT_EQ(lines[1], "program folder");
}

TEST_F(Includes, ANameWithAFolderIsTakenAsWritten) {
    Write("work/sub/part.ftp", "from the current directory");
    Write("prog/Scripts/part.ftp", "not this one");
    // Both slash directions name the same file, and the comment line left in the script shows only
    // the file name without its folder.
    Lines lines = {"#INCLUDE sub/part.ftp", "#INCLUDE sub\\part.ftp"};
    ExpandIncludes(lines, search);
    EXPECT_EQ(lines, (Lines{"; Included file part.ftp...", "from the current directory", "; Included file part.ftp...",
                            "from the current directory"}));
}

TEST_F(Includes, AFileEverybodyMayChangeIsRefused) {
    Write("prog/Scripts/open.ftp", "x");
    // This has to follow Write, which sets the mode back to 0644.
    chmod(root.file("prog/Scripts/open.ftp").c_str(), 0666);
    Lines lines = {"#INCLUDE open.ftp"};
    EXPECT_THROW(ExpandIncludes(lines, search), ScriptError);
}

TEST_F(Includes, AFileOfAnotherUserInAFolderEverybodyWritesIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    Write("work/planted.ftp", "x");
    // In a folder with mode 01777 every user may create files, so the owner of the file decides
    // whether it is accepted.
    chmod((root.path() / "work").c_str(), 01777);
    ASSERT_EQ(chown(root.file("work/planted.ftp").c_str(), 4242, 4242), 0);
    Lines lines = {"#INCLUDE planted.ftp"};
    EXPECT_THROW(ExpandIncludes(lines, search), ScriptError);
    ASSERT_EQ(chown(root.file("work/planted.ftp").c_str(), 0, 0), 0);
    // The folder is still open to everybody; only the owner has changed. The call reuses the list,
    // so the refused attempt must have left the "#INCLUDE" line in place.
    ExpandIncludes(lines, search);
    EXPECT_EQ(lines, (Lines{"; Included file planted.ftp...", "x"}));
}

TEST_F(Includes, TheRunTimeStepAlsoLooksBesideTheScript) {
    Write("elsewhere/beside.ftp", "X\r\nY");
    Lines lines = {"a", "#INCLUDE %%dir%%beside.ftp", "b"};
    int index = 1;
    // The line is passed separately with its variables already replaced, while the list still
    // holds the raw text. The entry at index is replaced whatever it says, and index stays on the
    // first inserted line.
    IncludeAtRunTime(lines, "#INCLUDE beside.ftp", index, search, tally);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(lines, (Lines{"a", "; Included file beside.ftp...", "X", "Y", "b"}));
}

TEST_F(Includes, TheRunTimeStepLooksBesideOnlyFtpScripts) {
    Write("elsewhere/beside.ftp", "X");
    search.scriptPath = (root.path() / "elsewhere" / "main.txt").string();
    Lines lines = {"#INCLUDE beside.ftp"};
    int index = 0;
    IncludeAtRunTime(lines, lines[0], index, search, tally);
    // For a missing file the index steps back by one, so a loop that then adds one lands on the
    // new Message line and runs it.
    EXPECT_EQ(index, -1);
    EXPECT_EQ(lines, (Lines{"Message \"File beside.ftp not found!!\"", "; !! Included file beside.ftp not found !!"}));
}

TEST_F(Includes, TheRunTimeStepDoesNothingForUnexpandedOrEmptyNames) {
    Lines lines = {"x"};
    int index = 0;
    for (const char* line : {"#INCLUDE", "#INCLUDE %%missing", "LET x=1"}) {
        IncludeAtRunTime(lines, line, index, search, tally);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(lines, Lines{"x"});
    }
}

TEST_F(Includes, TheRunTimeStepStopsAScriptThatGrowsWithoutEnd) {
    Write("prog/Scripts/more.ftp", "one\r\ntwo");
    // The include swaps one line for three, a comment and two lines of content, which makes the
    // list one line too long. The size check below shows that the limit is tested before anything
    // is inserted.
    Lines lines(kMaxScriptLines - 1, "");
    int index = 0;
    EXPECT_THROW(IncludeAtRunTime(lines, "#INCLUDE more.ftp", index, search, tally), ScriptError);
    EXPECT_EQ(lines.size(), kMaxScriptLines - 1);
}

TEST_F(Includes, TheRunTimeStepCountsTheBytesItAdds) {
    Write("prog/Scripts/big.ftp", std::string(1 << 20, 'x'));
    Lines lines = {""};
    int index = 0;
    // Each pass adds 1 MiB, and the shift gives the number of whole MiB in the limit. The tally
    // therefore ends exactly on the limit, which is still allowed, and the next include raises.
    // The inserted comment lines are not counted.
    for (std::size_t i = 0; i < (kMaxScriptBytes >> 20); ++i) IncludeAtRunTime(lines, "#INCLUDE big.ftp", index, search, tally);
    EXPECT_EQ(tally.bytes, kMaxScriptBytes);
    EXPECT_THROW(IncludeAtRunTime(lines, "#INCLUDE big.ftp", index, search, tally), ScriptError);
}

}  // namespace
}  // namespace runner
