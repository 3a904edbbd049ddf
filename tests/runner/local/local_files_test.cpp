// Qualified local names, the local search with its masks and order, file sizes.
#include "runner/local/local_files.h"
#include "runner/local/local_search.h"
#include "runner/script/script_error.h"

#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace runner {
namespace {

// Checks the string rules for names, masks and joined paths with literal cases, then runs the
// search and size functions on real files. The tables pair inputs with the expected answer, and
// the failure message prints the rule or the name and pattern, so a broken row names itself while
// the rows after it still run. The disk tests share a fixture that gives each test its own
// temporary folder, where the test creates its files before it calls the code.
struct QualifyRow {
    const char* rule;
    std::string name, localDirectory, path;
};

TEST(QualifyLocalPath, ABareNameGetsTheLocalFolder) {
    // A name counts as bare when it holds neither separator. The backslash counts too, although
    // POSIX allows it inside a file name, so "sub\a.txt" is left alone. Masks and the empty name
    // are bare as well.
    const std::vector<QualifyRow> rows = {
        {"a folder", "a.txt", "/work", "/work/a.txt"},
        {"the root", "a.txt", "/", "/a.txt"},
        {"a short folder still gets its separator", "a.txt", "/ab", "/ab/a.txt"},
        {"a folder ending in a separator", "a.txt", "/work/", "/work/a.txt"},
        {"no local folder", "a.txt", "", "a.txt"},
        {"trimmed", "  a.txt  ", "/work", "/work/a.txt"},
        {"a relative path stays", "sub\\a.txt", "/work", "sub\\a.txt"},
        {"a slash path stays", "sub/a.txt", "/work", "sub/a.txt"},
        {"an absolute path stays, trimmed", " /etc/x ", "/work", "/etc/x"},
        {"a mask", "*.tmp", "/work", "/work/*.tmp"},
        {"empty", "", "/work", "/work/"},
    };
    for (const auto& row : rows) EXPECT_EQ(QualifyLocalPath(row.name, row.localDirectory), row.path) << row.rule;
}

struct PatternRow {
    const char* name;
    const char* pattern;
    bool matches;
};

TEST(MatchesLocalPattern, StarQuestionMarkAndTheDotStarRule) {
    // Case matters, and a pattern's dot before a final star may match nothing: "*.*" takes "abc"
    // and "x.*" takes "x".
    const std::vector<PatternRow> rows = {
        {"a.txt", "*.txt", true},      {"a.TXT", "*.txt", false},   {"a.txt.bak", "*.txt", false},
        {"abc", "a?c", true},          {"ac", "a?c", false},        {"abc", "*.*", true},
        {".", "*.*", true},            {"..", "*", true},           {".hidden", "*", true},
        {"report", "rep*.*", true},    {"x", "x.*", true},          {"a.b.c", "*.c", true},
        {"aXbXc", "a*b*c", true},      {"abc", "a*d", false},       {"abc", "abc", true},
        {"", "*", true},               {"abc", "", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MatchesLocalPattern(row.name, row.pattern), row.matches) << row.name << " ~ " << row.pattern;
}

TEST(MaskFolder, TheTextBeforeTheLastSeparator) {
    EXPECT_EQ(MaskFolder("*.tmp"), "");
    EXPECT_EQ(MaskFolder("sub\\*.tmp"), "sub");
    EXPECT_EQ(MaskFolder("sub/deep/*.tmp"), "sub/deep");
    // The root keeps its slash. An empty result would make JoinLocalPath return the bare "a", a
    // name relative to the working directory.
    EXPECT_EQ(MaskFolder("/x.tmp"), "/");
    EXPECT_EQ(JoinLocalPath("sub", "a"), "sub/a");
    EXPECT_EQ(JoinLocalPath("/", "a"), "/a");
    EXPECT_EQ(JoinLocalPath("", "a"), "a");
}

class LocalFolder : public ::testing::Test {
protected:
    fixtures::TempFolder folder{"halcrest-local"};
    std::string path(const std::string& relative) const { return (folder.path() / relative).string(); }
};

TEST_F(LocalFolder, EntriesComeInNameOrderWithFoldersMarked) {
    folder.write("b.txt", "bb");
    folder.write("A.txt", "a");
    folder.write("a.txt", "aaa");
    folder.write(".h", "");
    mkdir(path("sub").c_str(), 0755);
    std::vector<std::string> names;
    // The added slash lets one comparison check both the order and the folder flag.
    for (const auto& entry : FindLocalEntries(path("*"))) names.push_back(entry.name + (entry.folder ? "/" : ""));
    // Order follows byte values: '.' is 46, 'A' 65 and 'a' 97, so "A.txt" precedes "a.txt".
    EXPECT_EQ(names, (std::vector<std::string>{"./", "../", ".h", "A.txt", "a.txt", "b.txt", "sub/"}));

    const auto single = FindLocalEntries(path("a.txt"));
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].size, 3);
    EXPECT_TRUE(FindLocalEntries(path("missing/*")).empty());
    // The folder exists, but a path ending in its separator finds nothing, not even the folder.
    EXPECT_TRUE(FindLocalEntries(path("sub/")).empty());
    EXPECT_TRUE(AnyLocalEntry(path("?.txt")));
    EXPECT_FALSE(AnyLocalEntry(path("*.doc")));
}

TEST_F(LocalFolder, TheFileExistsTestLooksAtTheFirstEntry) {
    folder.write("a.txt", "a");
    mkdir(path("sub").c_str(), 0755);
    EXPECT_TRUE(IsExistingLocalFile(path("a.txt")));
    EXPECT_TRUE(IsExistingLocalFile(path("*.txt")));
    EXPECT_FALSE(IsExistingLocalFile(path("sub")));
    EXPECT_FALSE(IsExistingLocalFile(path("*")));  // "." comes first
    EXPECT_FALSE(IsExistingLocalFile(path("b.txt")));
}

TEST_F(LocalFolder, SizesOfFilesFoldersAndReadOnlyFiles) {
    folder.write("a.txt", "12345");
    folder.write("ro.txt", "1");
    chmod(path("ro.txt").c_str(), 0444);
    mkdir(path("sub").c_str(), 0755);
    EXPECT_EQ(LocalFileSize(path("a.txt")), 5);
    EXPECT_EQ(LocalFileSize(path("missing.txt")), -1);
    EXPECT_EQ(LocalFileSize(path("sub")), -1);
    // Only a missing file or a folder gives -1. A file without write permission is an error that
    // the caller has to catch.
    EXPECT_THROW(LocalFileSize(path("ro.txt")), ScriptError);
    struct stat info{};
    stat(path("ro.txt").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0444u) << "measuring changes nothing";
}

}  // namespace
}  // namespace runner
