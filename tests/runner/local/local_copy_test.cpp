// LocalCopy and LocalRename: single files, folders and wildcard sets, with error dialogs on
// (a taken name fails, nothing changes) and off (new free names, failures dropped).
#include "runner/local/local_copy.h"
#include "runner/script/script_error.h"

#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace runner {
namespace {

namespace fs = std::filesystem;

class LocalCopyTest : public ::testing::Test {
protected:
    fixtures::TempFolder folder{"halcrest-copy"};
    std::string path(const std::string& relative) const { return (folder.path() / relative).string(); }
    bool exists(const std::string& relative) const { return fs::exists(fs::symlink_status(folder.path() / relative)); }
    void makeFolder(const std::string& relative) const { fs::create_directories(folder.path() / relative); }
};

TEST_F(LocalCopyTest, AFileIsCopiedOverItsTargetKeepingItsTime) {
    folder.write("a.txt", "new");
    folder.write("b.txt", "old");
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, path("a.txt").c_str(), times, 0);
    LocalCopy(path("a.txt"), path("b.txt"), true);
    EXPECT_EQ(folder.read("b.txt"), "new");
    struct stat info{};
    stat(path("b.txt").c_str(), &info);
    EXPECT_EQ(info.st_mtime, 1000000000);
}

TEST_F(LocalCopyTest, AFileGoesIntoAFolderUnderItsOwnName) {
    folder.write("a.txt", "a");
    makeFolder("out");
    folder.write("out/a.txt", "old");
    LocalCopy(path("a.txt"), path("out"), true);
    EXPECT_EQ(folder.read("out/a.txt"), "a");
}

TEST_F(LocalCopyTest, ALinkAtTheTargetIsReplacedNotFollowed) {
    folder.write("a.txt", "mine");
    folder.write("victim.txt", "keep");
    symlink(path("victim.txt").c_str(), path("b.txt").c_str());
    LocalCopy(path("a.txt"), path("b.txt"), true);
    EXPECT_EQ(folder.read("victim.txt"), "keep");
    EXPECT_FALSE(fs::is_symlink(folder.path() / "b.txt"));
    EXPECT_EQ(folder.read("b.txt"), "mine");
}

TEST_F(LocalCopyTest, FailuresRaiseOnlyWithErrorDialogsOn) {
    folder.write("a.txt", "a");
    try {
        LocalCopy(path("missing.txt"), path("b.txt"), true);
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Unable to do a Local Copy \"" + path("missing.txt") + "\" to \"" + path("b.txt") + "\"...");
    }
    EXPECT_NO_THROW(LocalCopy(path("missing.txt"), path("b.txt"), false));
    EXPECT_THROW(LocalCopy(path("a.txt"), path("a.txt"), true), ScriptError) << "a file onto itself";
    EXPECT_EQ(folder.read("a.txt"), "a");
    EXPECT_THROW(LocalRename(path("a.txt"), path("no/such/b.txt"), true), ScriptError);
}

TEST_F(LocalCopyTest, AFolderIsCopiedWholeWithItsLinksAsLinks) {
    makeFolder("src/deep");
    folder.write("src/deep/x.txt", "x");
    symlink("deep/x.txt", path("src/link").c_str());
    LocalCopy(path("src"), path("copy"), true);
    EXPECT_EQ(folder.read("copy/deep/x.txt"), "x");
    EXPECT_TRUE(fs::is_symlink(folder.path() / "copy/link"));
    EXPECT_EQ(fs::read_symlink(folder.path() / "copy/link"), "deep/x.txt");

    makeFolder("into");
    LocalCopy(path("src"), path("into"), true);
    EXPECT_EQ(folder.read("into/src/deep/x.txt"), "x");
}

TEST_F(LocalCopyTest, AFolderIsNeverCopiedIntoItself) {
    makeFolder("src/sub");
    EXPECT_THROW(LocalCopy(path("src"), path("src/sub"), true), ScriptError);
    EXPECT_FALSE(exists("src/sub/src"));
}

TEST_F(LocalCopyTest, AWildcardSetWithDialogsOnFailsWholeOnATakenName) {
    folder.write("a.txt", "a");
    folder.write("b.txt", "b");
    makeFolder("out");
    folder.write("out/b.txt", "old");
    EXPECT_THROW(LocalCopy(path("*.txt"), path("out"), true), ScriptError);
    EXPECT_FALSE(exists("out/a.txt"));
    EXPECT_EQ(folder.read("out/b.txt"), "old");
}

TEST_F(LocalCopyTest, AWildcardSetWithDialogsOffTakesFreeNamesAndFilesOnly) {
    folder.write("a.txt", "a");
    folder.write("b.txt", "b");
    makeFolder("dir.txt");
    makeFolder("out");
    folder.write("out/b.txt", "old");
    folder.write("out/b (2).txt", "older");
    LocalCopy(path("*.txt"), path("out"), false);
    EXPECT_EQ(folder.read("out/a.txt"), "a");
    EXPECT_EQ(folder.read("out/b.txt"), "old");
    EXPECT_EQ(folder.read("out/b (3).txt"), "b");
    EXPECT_FALSE(exists("out/dir.txt"));
}

TEST_F(LocalCopyTest, AWildcardSetGoesIntoANewFolderAndFoldersComeAlongWithDialogsOn) {
    folder.write("a.txt", "a");
    makeFolder("dir.txt");
    folder.write("dir.txt/inner", "i");
    LocalCopy(path("*.txt"), path("made/here"), true);
    EXPECT_EQ(folder.read("made/here/a.txt"), "a");
    EXPECT_EQ(folder.read("made/here/dir.txt/inner"), "i");
}

TEST_F(LocalCopyTest, AnEmptySetFails) {
    EXPECT_THROW(LocalCopy(path("*.none"), path("out"), true), ScriptError);
}

TEST_F(LocalCopyTest, AWildcardRenameFollowsTheTargetMask) {
    folder.write("a.txt", "a");
    folder.write("b.txt", "b");
    LocalRename(path("*.txt"), path("*.bak"), true);
    EXPECT_EQ(folder.read("a.bak"), "a");
    EXPECT_EQ(folder.read("b.bak"), "b");
    EXPECT_FALSE(exists("a.txt"));
}

TEST_F(LocalCopyTest, AWildcardRenameWithDialogsOnNeedsItsFolderAndFreeNames) {
    folder.write("a.txt", "a");
    folder.write("a.bak", "old");
    EXPECT_THROW(LocalRename(path("*.txt"), path("*.bak"), true), ScriptError);
    EXPECT_EQ(folder.read("a.bak"), "old");
    EXPECT_THROW(LocalRename(path("*.txt"), path("nofolder"), true), ScriptError);
    EXPECT_TRUE(exists("a.txt"));

    LocalRename(path("*.txt"), path("*.bak"), false);
    EXPECT_EQ(folder.read("a (2).bak"), "a");
    EXPECT_EQ(folder.read("a.bak"), "old");
}

TEST_F(LocalCopyTest, AWildcardRenameMovesIntoAFolder) {
    folder.write("a.txt", "a");
    makeFolder("keep.txt");
    makeFolder("out");
    LocalRename(path("*.txt"), path("out"), true);
    EXPECT_EQ(folder.read("out/a.txt"), "a");
    EXPECT_TRUE(exists("keep.txt")) << "with dialogs on a rename takes files only";
}

}  // namespace
}  // namespace runner
