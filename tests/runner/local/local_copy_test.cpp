// LocalCopy and LocalRename: single files, folders and wildcard sets, with error dialogs on
// (a taken name fails, nothing changes) and off (new free names). A copy's failure comes back
// with its reason; a rename's raises only with error dialogs on.
#include "runner/local/local_copy.h"

#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace runner {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so each works in a temporary folder of its own.
// LocalCopy and LocalRename return an error code, so EXPECT_FALSE on a call means that it
// succeeded and EXPECT_TRUE that it failed.
class LocalCopyTest : public ::testing::Test {
protected:
    fixtures::TempFolder folder{"halcrest-copy"};
    std::string path(const std::string& relative) const { return (folder.path() / relative).string(); }
    // Looks at the entry itself without following a link, so a link that leads nowhere counts as
    // existing.
    bool exists(const std::string& relative) const { return fs::exists(fs::symlink_status(folder.path() / relative)); }
    // Lists only the folder's direct entries, in no fixed order, so comparing with a list suits a
    // single expected name.
    std::vector<std::string> Leftovers(const std::string& relative) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path() / relative)) names.push_back(entry.path().filename());
        return names;
    }
    void makeFolder(const std::string& relative) const { fs::create_directories(folder.path() / relative); }
};

TEST_F(LocalCopyTest, AFileIsCopiedOverItsTargetKeepingItsTime) {
    folder.write("a.txt", "new");
    folder.write("b.txt", "old");
    // Access and modification time, both far in the past, so a target stamped with the time of the
    // copy cannot match by chance.
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, path("a.txt").c_str(), times, 0);
    EXPECT_FALSE(LocalCopy(path("a.txt"), path("b.txt"), true));
    EXPECT_EQ(folder.read("b.txt"), "new");
    struct stat info{};
    stat(path("b.txt").c_str(), &info);
    EXPECT_EQ(info.st_mtime, 1000000000);
}

TEST_F(LocalCopyTest, AFileGoesIntoAFolderUnderItsOwnName) {
    folder.write("a.txt", "a");
    makeFolder("out");
    folder.write("out/a.txt", "old");
    // With dialogs on a single file still replaces the taken name in the folder, unlike a wildcard
    // set, which fails with file_exists.
    EXPECT_FALSE(LocalCopy(path("a.txt"), path("out"), true));
    EXPECT_EQ(folder.read("out/a.txt"), "a");
}

// As cp does: the link stays and the file it leads to gets the copy, keeping its mode.
TEST_F(LocalCopyTest, ALinkAtTheTargetIsWrittenWhereItLeads) {
    folder.write("a.txt", "mine");
    makeFolder("elsewhere");
    folder.write("elsewhere/real.txt", "old");
    chmod(path("elsewhere/real.txt").c_str(), 0640);
    // The link's text is relative to the folder the link stands in, so it leads to
    // elsewhere/real.txt there.
    symlink("elsewhere/real.txt", path("b.txt").c_str());
    EXPECT_FALSE(LocalCopy(path("a.txt"), path("b.txt"), true));
    EXPECT_TRUE(fs::is_symlink(folder.path() / "b.txt"));
    EXPECT_EQ(folder.read("elsewhere/real.txt"), "mine");
    EXPECT_EQ(fs::status(folder.path() / "elsewhere/real.txt").permissions(), fs::perms(0640));
    // A temporary file left beside the real file would show up here.
    EXPECT_EQ(Leftovers("elsewhere"), std::vector<std::string>{"real.txt"});
}

// A device, named pipe or socket is neither read nor replaced, also behind a link; the refusal
// names the file it concerns.
TEST_F(LocalCopyTest, ASpecialFileIsNeitherCopiedNorReplaced) {
    folder.write("a.txt", "a");
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    // Making a device node needs a privilege that an ordinary user lacks; without it the assertion
    // ends the test here.
    ASSERT_EQ(mknod(path("device").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    symlink("device", path("to-device").c_str());
    // The pipe is tried as source and as target, the device only as target, once directly and once
    // through the link.
    const std::vector<std::pair<std::string, std::string>> copies{
        {"pipe", "b.txt"}, {"a.txt", "pipe"}, {"a.txt", "device"}, {"a.txt", "to-device"}};
    for (const auto& [source, target] : copies) {
        std::string refused;
        // An ordinary open of a pipe waits until another process opens the other end, so the type
        // has to be known before such an open or the test would hang.
        EXPECT_EQ(LocalCopy(path(source), path(target), true, {}, &refused), std::errc::not_supported) << source << " " << target;
        // Since a.txt is a regular file, the target is the one refused wherever a.txt is the
        // source. For "to-device" the link's own path is reported, not that of the device.
        EXPECT_EQ(refused, path(source == "a.txt" ? target : source)) << source << " " << target;
    }
    EXPECT_TRUE(fs::is_fifo(folder.path() / "pipe"));
    EXPECT_TRUE(fs::is_character_file(folder.path() / "device"));
    EXPECT_TRUE(fs::is_symlink(folder.path() / "to-device"));
    EXPECT_FALSE(exists("b.txt"));
}

// The copy goes through a temporary name beside the target that fits however long its name is.
TEST_F(LocalCopyTest, ATargetNamedUpToTheLimitIsReplaced) {
    // 251 + 4 = 255 bytes, the usual limit for one name on Linux file systems, so a temporary name
    // formed by adding to this one would be too long.
    const std::string name = std::string(251, 'b') + ".txt";
    folder.write("a.txt", "new");
    folder.write(name, "old");
    EXPECT_FALSE(LocalCopy(path("a.txt"), path(name), true));
    EXPECT_EQ(folder.read(name), "new");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) ++entries;
    // The source and the target are all there is, so no temporary file stayed behind.
    EXPECT_EQ(entries, 2u);
}

struct CopyFailureCase {
    std::string rule;
    std::string source;
    std::string target;
    bool errorDialogsOn;
    std::errc reason;
};

TEST_F(LocalCopyTest, AFailedCopySaysWhyWithOrWithoutErrorDialogs) {
    folder.write("a.txt", "a");
    folder.write("b.txt", "b");
    folder.write("ro.txt", "keep");
    chmod(path("ro.txt").c_str(), 0444);
    makeFolder("out");
    folder.write("out/b.txt", "old");
    makeFolder("src/sub");
    const std::vector<CopyFailureCase> cases{
        {"AMissingSourceIsNamed", "missing.txt", "c.txt", true, std::errc::no_such_file_or_directory},
        {"AMissingSourceFailsWithDialogsOffToo", "missing.txt", "c.txt", false, std::errc::no_such_file_or_directory},
        {"AFileOntoItselfIsRefused", "a.txt", "a.txt", true, std::errc::invalid_argument},
        {"AReadOnlyTargetIsRefused", "a.txt", "ro.txt", false, std::errc::permission_denied},
        {"AFolderIsNeverCopiedIntoItself", "src", "src/sub", true, std::errc::invalid_argument},
        {"AnEmptySetFails", "*.none", "out", true, std::errc::no_such_file_or_directory},
        {"ASetWithDialogsOnFailsOnATakenName", "*.txt", "out", true, std::errc::file_exists},
        {"ASetNeedsAFolderWhereAFileIs", "*.txt", "a.txt/x", true, std::errc::not_a_directory},
    };
    // The cases run one after the other on the same files, so a failed copy must leave them as
    // they were for the next case; the checks below cover the whole series.
    for (const CopyFailureCase& c : cases)
        EXPECT_EQ(LocalCopy(path(c.source), path(c.target), c.errorDialogsOn), std::make_error_code(c.reason)) << c.rule;
    EXPECT_EQ(folder.read("a.txt"), "a");
    EXPECT_EQ(folder.read("ro.txt"), "keep");
    EXPECT_EQ(fs::status(folder.path() / "ro.txt").permissions(), fs::perms(0444));
    EXPECT_EQ(folder.read("out/b.txt"), "old");
    // Of the set *.txt only b.txt is taken in "out", yet a.txt must not have arrived either: the
    // set fails as a whole.
    EXPECT_FALSE(exists("out/a.txt"));
    EXPECT_FALSE(exists("c.txt"));
    EXPECT_FALSE(exists("src/sub/src"));
}

TEST_F(LocalCopyTest, AFailedRenameSaysWhyWithOrWithoutErrorDialogs) {
    folder.write("a.txt", "a");
    // The first call renames a set and the other two a single file; with the folder missing, all
    // three give the same reason, and the single file does so with dialogs on and off.
    EXPECT_EQ(LocalRename(path("*.txt"), path("no/such"), true), std::make_error_code(std::errc::no_such_file_or_directory));
    EXPECT_EQ(LocalRename(path("a.txt"), path("no/such/b.txt"), true), std::make_error_code(std::errc::no_such_file_or_directory));
    EXPECT_EQ(LocalRename(path("a.txt"), path("no/such/b.txt"), false), std::make_error_code(std::errc::no_such_file_or_directory));
    EXPECT_TRUE(exists("a.txt"));
}

struct ReplaceModeCase {
    std::string rule;
    unsigned source;
    std::optional<unsigned> target;  // none: no file there yet
    unsigned result;
};

TEST_F(LocalCopyTest, AReplacedFileKeepsItsModeAndANewOneTakesTheSources) {
    const std::vector<ReplaceModeCase> cases{
        {"ANewFileTakesTheSourcesMode", 0640, std::nullopt, 0640},
        {"APrivateTargetStaysPrivate", 0644, 0600, 0600},
        {"AnOpenTargetStaysOpen", 0600, 0664, 0664},
        {"AnExecutableTargetStaysExecutable", 0644, 0755, 0755},
    };
    for (const ReplaceModeCase& c : cases) {
        folder.write("src.txt", "new");
        // Set explicitly because the mode of a newly written file depends on the umask.
        chmod(path("src.txt").c_str(), c.source);
        // Clears the target of the case before, so a case without a target mode really starts with
        // none; remove reports no error for a missing file.
        fs::remove(folder.path() / "dst.txt");
        if (c.target) {
            folder.write("dst.txt", "old");
            chmod(path("dst.txt").c_str(), *c.target);
        }
        EXPECT_FALSE(LocalCopy(path("src.txt"), path("dst.txt"), true)) << c.rule;
        EXPECT_EQ(folder.read("dst.txt"), "new") << c.rule;
        // With source 0644 and target 0600 the result is 0600: the bytes are replaced but the mode
        // stays, so copying does not open a private file to others.
        EXPECT_EQ(fs::status(folder.path() / "dst.txt").permissions(), fs::perms(c.result)) << c.rule;
    }
}

TEST_F(LocalCopyTest, AFolderIsCopiedWholeWithItsLinksAsLinks) {
    makeFolder("src/deep");
    folder.write("src/deep/x.txt", "x");
    symlink("deep/x.txt", path("src/link").c_str());
    EXPECT_FALSE(LocalCopy(path("src"), path("copy"), true));
    EXPECT_EQ(folder.read("copy/deep/x.txt"), "x");
    EXPECT_TRUE(fs::is_symlink(folder.path() / "copy/link"));
    // The link's text is taken over as it is. Being relative, it leads to deep/x.txt inside the
    // copy and not back into the source.
    EXPECT_EQ(fs::read_symlink(folder.path() / "copy/link"), "deep/x.txt");

    makeFolder("into");
    // "copy" did not exist and became the copy itself; "into" does exist, so the folder goes
    // inside it as into/src.
    EXPECT_FALSE(LocalCopy(path("src"), path("into"), true));
    EXPECT_EQ(folder.read("into/src/deep/x.txt"), "x");
}

TEST_F(LocalCopyTest, AWildcardSetWithDialogsOffTakesFreeNamesAndFilesOnly) {
    folder.write("a.txt", "a");
    folder.write("b.txt", "b");
    makeFolder("dir.txt");
    makeFolder("out");
    folder.write("out/b.txt", "old");
    folder.write("out/b (2).txt", "older");
    EXPECT_FALSE(LocalCopy(path("*.txt"), path("out"), false));
    EXPECT_EQ(folder.read("out/a.txt"), "a");
    EXPECT_EQ(folder.read("out/b.txt"), "old");
    // Both b.txt and "b (2).txt" are taken, so the copy moves on to the next number, 3.
    EXPECT_EQ(folder.read("out/b (3).txt"), "b");
    // The folder dir.txt matches the mask by its name, but a set with dialogs off passes over
    // folders.
    EXPECT_FALSE(exists("out/dir.txt"));
}

TEST_F(LocalCopyTest, AWildcardSetGoesIntoANewFolderAndFoldersComeAlongWithDialogsOn) {
    folder.write("a.txt", "a");
    makeFolder("dir.txt");
    folder.write("dir.txt/inner", "i");
    // Neither "made" nor "made/here" exists yet, so the set has to make both levels before its
    // first copy.
    EXPECT_FALSE(LocalCopy(path("*.txt"), path("made/here"), true));
    EXPECT_EQ(folder.read("made/here/a.txt"), "a");
    EXPECT_EQ(folder.read("made/here/dir.txt/inner"), "i");
}

TEST_F(LocalCopyTest, AWildcardRenameFollowsTheTargetMask) {
    folder.write("a.txt", "a");
    folder.write("b.txt", "b");
    // The target's star takes what the source's star matched: for a.txt that is "a", which gives
    // a.bak.
    EXPECT_FALSE(LocalRename(path("*.txt"), path("*.bak"), true));
    EXPECT_EQ(folder.read("a.bak"), "a");
    EXPECT_EQ(folder.read("b.bak"), "b");
    EXPECT_FALSE(exists("a.txt"));
}

TEST_F(LocalCopyTest, AWildcardRenameWithDialogsOnNeedsItsFolderAndFreeNames) {
    folder.write("a.txt", "a");
    folder.write("a.bak", "old");
    // Here a.txt would become a.bak, which is taken, so the rename fails and the old bytes stay.
    EXPECT_TRUE(LocalRename(path("*.txt"), path("*.bak"), true));
    EXPECT_EQ(folder.read("a.bak"), "old");
    // A target without a star has to be an existing folder; a rename does not make it, while a
    // wildcard copy does.
    EXPECT_TRUE(LocalRename(path("*.txt"), path("nofolder"), true));
    EXPECT_TRUE(exists("a.txt"));

    // After two failures a.txt is still in place, and with dialogs off the same rename succeeds by
    // taking a free name.
    EXPECT_FALSE(LocalRename(path("*.txt"), path("*.bak"), false));
    EXPECT_EQ(folder.read("a (2).bak"), "a");
    EXPECT_EQ(folder.read("a.bak"), "old");
}

TEST_F(LocalCopyTest, AWildcardRenameMovesIntoAFolder) {
    folder.write("a.txt", "a");
    makeFolder("keep.txt");
    makeFolder("out");
    // The mask matches both a.txt and the folder keep.txt, so the result shows how the set tells
    // files from folders.
    EXPECT_FALSE(LocalRename(path("*.txt"), path("out"), true));
    EXPECT_EQ(folder.read("out/a.txt"), "a");
    EXPECT_TRUE(exists("keep.txt")) << "with dialogs on a rename takes files only";
}

}  // namespace
}  // namespace runner
