// Replacing a file a user keeps: the file where a link leads gets the new bytes with its own mode,
// owner and group; a read-only one stays; any name that a file can have can be written, its
// temporary name never longer than the name limit.
#include "platform/file_replace.h"
#include "platform/temporary_file.h"
#include "platform/text_encoding.h"

#include "fixtures/temp_folder.h"
#include "fixtures/unprivileged.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Uses stat and not lstat, so for a link it describes the file behind it. A failure is recorded
// without ending the test, and the caller then gets a zeroed structure, whose mode and ids would
// be 0.
struct stat StatOf(const fs::path& path) {
    struct stat info{};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

// Lists one folder without going into its subfolders. The iterator gives entries in no fixed
// order, so they are sorted to be compared with a list. Names with a leading dot are included,
// which matters because temporary names begin with one.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplaceUserFile, KeepsModeAndLinksAndGivesANewFileTheUmasksMode) {
    struct Row {
        const char* rule;
        std::function<void(const fixtures::TempFolder&)> make;  // makes "target" (or what it leads to)
        const char* written;                                    // the file that holds the new bytes
        unsigned mode;
    };
    const std::vector<Row> rows = {
        {"private_file_stays_private", [](const auto& f) { f.write("target", "old"); fs::permissions(f.file("target"), fs::perms(0600)); },
         "target", 0600},
        {"group_writable_stays_so", [](const auto& f) { f.write("target", "old"); fs::permissions(f.file("target"), fs::perms(0664)); },
         "target", 0664},
        {"link_leads_to_the_file_written",
         [](const auto& f) {
             fs::create_directory(f.file("real"));
             f.write("real/settings.ini", "old");
             fs::permissions(f.file("real/settings.ini"), fs::perms(0640));
             fs::create_symlink("real/settings.ini", f.file("target"));
         },
         "real/settings.ini", 0640},
        {"new_file_gets_what_the_umask_allows", [](const auto&) {}, "target", 0666 & ~022u},
    };
    // The umask is set so that the expected modes don't depend on who runs the tests: a new file
    // gets 0666 without 022, that is 0644. It also shows that an old mode is set explicitly,
    // because creating a file with 0664 under this umask would give 0644. The umask belongs to the
    // whole process, so the old one is put back after the loop.
    const mode_t oldMask = ::umask(022);
    for (const Row& row : rows) {
        fixtures::TempFolder folder("replace");
        row.make(folder);
        // Taken after the row has made its files, so that whatever is added later comes from the
        // replacement.
        const std::vector<std::string> before = Names(folder.path());
        // The result is an error code, which is false when there was no error.
        EXPECT_FALSE(ReplaceUserFile(folder.file("target").string(), "new")) << row.rule;
        EXPECT_EQ(folder.read(row.written), "new") << row.rule;
        EXPECT_EQ(StatOf(folder.file(row.written)).st_mode & 07777, row.mode) << row.rule;
        // Renaming onto the link itself would put a plain file in its place and leave the real
        // file with its old bytes, so the link must still be one.
        if (std::string(row.written) != "target") {
            EXPECT_TRUE(fs::is_symlink(folder.file("target"))) << row.rule;
        }
        // The names must be the same as before, except that the row which starts with an empty
        // folder gains "target".
        std::vector<std::string> after = Names(folder.path());
        EXPECT_TRUE(after == before || (before.empty() && after == std::vector<std::string>{"target"}))
            << row.rule << ": no temporary file left";
    }
    ::umask(oldMask);
}

// Only root can leave a file to another user; the replacement keeps that user and group.
TEST(ReplaceUserFile, KeepsTheOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    fixtures::TempFolder folder("replace");
    folder.write("theirs.ini", "old");
    // The replacement begins as a file of the running user, here root, so an id other than 0 is
    // needed to show that owner and group are carried over. If this call fails the checks below
    // would prove nothing, so it ends the test.
    ASSERT_EQ(::chown(folder.file("theirs.ini").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(ReplaceUserFile(folder.file("theirs.ini").string(), "new"));
    const struct stat info = StatOf(folder.file("theirs.ini"));
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(folder.read("theirs.ini"), "new");
}

TEST(ReplaceUserFile, RefusesAFileItsUserMadeReadOnly) {
    UNPRIVILEGED_TEST();
    struct Row {
        const char* rule;
        unsigned mode;
        std::errc error;
    };
    // A rename needs write permission on the folder, not on the file it replaces, so the system
    // itself wouldn't protect these files. The refusal must come from the function, before it
    // changes anything: bytes, mode and the list of names all stay as they were.
    const std::vector<Row> rows = {
        {"read_only_for_all", 0444, std::errc::permission_denied},
        {"owner_may_only_read", 0400, std::errc::permission_denied},
    };
    for (const Row& row : rows) {
        fixtures::TempFolder folder("replace");
        folder.write("job.ini", "old");
        fs::permissions(folder.file("job.ini"), fs::perms(row.mode));
        EXPECT_EQ(ReplaceUserFile(folder.file("job.ini").string(), "new"), row.error) << row.rule;
        EXPECT_EQ(folder.read("job.ini"), "old") << row.rule;
        EXPECT_EQ(StatOf(folder.file("job.ini")).st_mode & 07777, row.mode) << row.rule;
        EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"job.ini"}) << row.rule;
    }
}

// A name of 255 bytes (the limit) is written; the temporary name beside it is cut to fit, never
// inside a character.
TEST(TemporaryFile, ANameAtTheLimitCanBeReplacedAndItsTemporaryNameFits) {
    const std::string e = "\xC3\xA9";  // é
    // The long names are 251 + 4 = 255 bytes, and 2 + 124 * 2 + 4 = 254 for the letters of two
    // bytes. The two leading "a" put each of those letters at an even offset, so a cut after an
    // odd number of bytes falls inside one. The row of single \xE9 bytes is not valid UTF-8 and
    // has no letters to keep whole.
    const std::vector<std::pair<const char*, std::string>> names = {
        {"ascii_255", std::string(251, 'a') + ".ftp"},
        {"two_byte_letters_254_cut_between_letters", std::string(2, 'a') + [&] {
             std::string letters;
             for (int i = 0; i < 124; ++i) letters += e;
             return letters;
         }() + ".ftp"},
        {"latin1_bytes_255", std::string(251, '\xE9') + ".ftp"},
        {"short", "job.ftp"},
    };
    for (const auto& [rule, name] : names) {
        // Guards the table itself: a name over the limit would fail for a reason that has nothing
        // to do with the temporary name.
        ASSERT_LE(name.size(), static_cast<std::size_t>(NAME_MAX)) << rule;
        fixtures::TempFolder folder("replace");
        const std::string path = (folder.path() / name).string();
        std::string temporary;
        // Gives an open descriptor and puts the path into the second argument. Both are the
        // caller's to clean up, which is why the test closes the one and removes the other before
        // it goes on.
        const int fd = CreateTemporaryBeside(path, temporary);
        ASSERT_GE(fd, 0) << rule << ": " << std::strerror(errno);
        ::close(fd);
        const std::string temporaryName = fs::path(temporary).filename().string();
        // A rename works only within one file system, so the temporary file must be in the same
        // folder as the file it will replace.
        EXPECT_EQ(fs::path(temporary).parent_path(), folder.path()) << rule;
        EXPECT_LE(temporaryName.size(), static_cast<std::size_t>(NAME_MAX)) << rule;
        EXPECT_EQ(temporaryName.front(), '.') << rule;
        // The temporary name is a dot, the start of the real name and 7 more bytes, so 8 are taken
        // off. At 255 bytes this leaves 247, which for the two-byte row would end in the middle of
        // a letter; the kept part has to stop at 246 or earlier.
        const std::string kept = temporaryName.substr(1, temporaryName.size() - 8);
        EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << rule;
        // Only a name that was valid UTF-8 can be expected to stay valid when cut.
        if (IsValidUtf8(name)) {
            EXPECT_TRUE(IsValidUtf8(kept)) << rule << ": cut inside a letter";
        }
        ::unlink(temporary.c_str());

        // Nothing exists under the real name yet, so this call creates the file, and the full name
        // must be the only one left in the folder.
        EXPECT_FALSE(ReplaceUserFile(path, "new")) << rule;
        EXPECT_EQ(fixtures::ReadFileBytes(path), "new") << rule;
        EXPECT_EQ(Names(folder.path()), std::vector<std::string>{name}) << rule;
    }
}

}  // namespace
}  // namespace platform
