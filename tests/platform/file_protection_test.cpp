// The test before a file is replaced through a rename: a read-only file, also behind a link,
// is refused, as is a folder, device or named pipe that the rename would put a file in place
// of; a writable one gives the mode its replacement keeps, and a missing one is new.
// (Files of other users are tested where the runner runs as an ordinary user.)
#include "platform/file_protection.h"

#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// One state of "target" and the answer expected for it. The mode is empty for a refusal and also
// for a file that doesn't exist, so the error tells these two apart.
struct ReplaceCase {
    std::string rule;
    std::function<void(const fixtures::TempFolder&)> make;  // makes "target"
    std::errc error;                                        // std::errc() for none
    std::optional<unsigned> mode;
};

// The mode is set after the write, because an ordinary user couldn't open a file of mode 0444 to
// fill it. Setting it explicitly also keeps the umask from taking bits away.
void File(const fixtures::TempFolder& folder, const char* name, unsigned mode) {
    folder.write(name, "x");
    fs::permissions(folder.file(name), fs::perms(mode));
}

TEST(FileProtection, OnlyAWritableFileOrNoneAtAllMayBeReplaced) {
    // A mode is handed on without its set-id bits, so 04755 comes back as 0755. The read-only rows
    // are not skipped for root, who could open such files for writing, so the refusal has to rest
    // on the mode bits and not on a trial open. A link is judged by what it leads to; one that
    // leads nowhere counts as no file.
    const std::vector<ReplaceCase> cases{
        {"NoFileIsANewOne", [](const auto&) {}, std::errc(), std::nullopt},
        {"AWritableFileGivesItsMode", [](const auto& f) { File(f, "target", 0640); }, std::errc(), 0640},
        {"AnExecutableKeepsItsBits", [](const auto& f) { File(f, "target", 0755); }, std::errc(), 0755},
        {"SetIdBitsAreNeverKept", [](const auto& f) { File(f, "target", 04755); }, std::errc(), 0755},
        {"AReadOnlyFileIsRefused", [](const auto& f) { File(f, "target", 0444); }, std::errc::permission_denied,
         std::nullopt},
        {"AFileWithoutAnyBitIsRefused", [](const auto& f) { File(f, "target", 0); }, std::errc::permission_denied,
         std::nullopt},
        {"AReadOnlyFileBehindALinkIsRefused",
         [](const auto& f) {
             File(f, "real", 0444);
             // The link's text is relative and is resolved from the folder that holds the link, so
             // it finds "real" whatever the working directory is.
             fs::create_symlink("real", f.file("target"));
         },
         std::errc::permission_denied, std::nullopt},
        {"ADanglingLinkIsNoFile", [](const auto& f) { fs::create_symlink("none", f.file("target")); }, std::errc(),
         std::nullopt},
        {"AFolderIsRefused", [](const auto& f) { fs::create_directory(f.file("target")); }, std::errc::is_a_directory,
         std::nullopt},
        {"ANamedPipeIsRefused", [](const auto& f) { mkfifo(f.file("target").c_str(), 0666); }, std::errc::not_supported,
         std::nullopt},
        {"ADeviceIsRefused",
         [](const auto& f) { mknod(f.file("target").c_str(), S_IFCHR | 0666, makedev(1, 7)); },
         std::errc::not_supported, std::nullopt},
        {"ADeviceBehindALinkIsRefused", [](const auto& f) { fs::create_symlink("/dev/null", f.file("target")); },
         std::errc::not_supported, std::nullopt},
    };
    for (const ReplaceCase& c : cases) {
        // Each case gets a folder of its own, since they all make the same name, "target".
        fixtures::TempFolder folder("protection");
        c.make(folder);
        const ReplacedFile byPath = CheckReplaceable(AT_FDCWD, folder.file("target").string());
        // Two error codes are equal only if their categories match as well as their numbers.
        // Making a code from std::errc() would give 0 in the generic category, which differs from
        // the default code for success, hence the separate branch. Refusals must likewise carry
        // the generic category.
        EXPECT_EQ(byPath.error, c.error == std::errc() ? std::error_code() : std::make_error_code(c.error)) << c.rule;
        EXPECT_EQ(byPath.mode, c.mode) << c.rule;
        // The same question is asked again with an open folder and a bare name, and must get the
        // same answer as the full path. The descriptor has to stay open until the call has
        // returned.
        const int fd = open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const ReplacedFile inFolder = CheckReplaceable(fd, "target");
        close(fd);
        EXPECT_EQ(inFolder.error, byPath.error) << c.rule;
        EXPECT_EQ(inFolder.mode, byPath.mode) << c.rule;
    }
}

TEST(FileProtection, ALinkIsReplacedWhereItLeads) {
    fixtures::TempFolder folder("protection");
    folder.write("real.txt", "x");
    fs::create_directory(folder.file("sub"));
    // The target is relative to "sub", the link's own folder, not to the folder above it. The
    // chain below passes through this link, so both must end at the same file.
    fs::create_symlink("../real.txt", folder.file("sub/link.txt"));
    fs::create_symlink("sub/link.txt", folder.file("chain.txt"));
    fs::create_symlink("none.txt", folder.file("dangling.txt"));
    // Links are resolved to the canonical path, and the temporary folder may itself lie behind a
    // link, so the expected path is made canonical too.
    const std::string real = fs::canonical(folder.file("real.txt")).string();
    EXPECT_EQ(PathBehindLinks(folder.file("sub/link.txt").string()), real);
    EXPECT_EQ(PathBehindLinks(folder.file("chain.txt").string()), real);
    // A path that is no link comes back exactly as given, not in canonical form. The same goes for
    // a dangling link and a missing name, for which there is no file to lead to.
    EXPECT_EQ(PathBehindLinks(folder.file("real.txt").string()), folder.file("real.txt").string());
    EXPECT_EQ(PathBehindLinks(folder.file("dangling.txt").string()), folder.file("dangling.txt").string());
    EXPECT_EQ(PathBehindLinks(folder.file("missing.txt").string()), folder.file("missing.txt").string());
}

}  // namespace
}  // namespace platform
