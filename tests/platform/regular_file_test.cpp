// Opening local files to read or write them: only a regular file (or, where asked for, a named
// pipe) is opened, nothing waits for a pipe's partner, a refused node is left as it was, and a
// link leads to what it names unless links are refused.
#include "platform/regular_file.h"

#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Uses lstat, so a symbolic link is reported as a link and not as what it leads to. Gives 0 when
// nothing is at the path, which the table test takes as "no node to compare".
mode_t TypeOf(const fs::path& path) {
    struct stat info{};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// A listening socket bound to `path`, closed again: its node stays.
void MakeSocket(const fs::path& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying one byte less than the array into a zeroed struct leaves the terminating null in
    // place; a path longer than that is cut.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    close(fd);
}

// One row is tried under both kinds of writing, so it carries two expected results. They differ
// only for the pipe without a reader; `written` is null where neither kind may open the target.
struct TargetCase {
    const char* rule;
    std::function<void(const fixtures::TempFolder&)> make;  // makes "target" (or nothing)
    // Handed unchanged to both the check and the open.
    int flags;
    std::errc refusal;        // for writing a regular file only; std::errc() for none
    std::errc pipeRefusal;    // with named pipes allowed
    const char* written;      // the file that takes the bytes when the open works
};

// The numbers of /dev/null: a device that would take anything written to it.
void Device(const fixtures::TempFolder& f) { ASSERT_EQ(mknod(f.file("target").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); }
// Nobody opens the read end, so a non-blocking open for writing fails with ENXIO, which is
// no_such_device_or_address, where a blocking one would wait.
void Pipe(const fixtures::TempFolder& f) { ASSERT_EQ(mkfifo(f.file("target").c_str(), 0666), 0); }

std::vector<TargetCase> TargetCases() {
    constexpr std::errc none{};
    constexpr std::errc special = std::errc::not_supported;
    return {
        {"AMissingFileIsCreated", [](const auto&) {}, O_CREAT, none, none, "target"},
        {"ARegularFileIsWritten", [](const auto& f) { f.write("target", "old"); }, O_TRUNC, none, none, "target"},
        {"AFolderIsRefused", [](const auto& f) { fs::create_directory(f.file("target")); }, O_CREAT,
         std::errc::is_a_directory, std::errc::is_a_directory, nullptr},
        {"ADeviceIsRefused", Device, O_CREAT | O_TRUNC, special, special, nullptr},
        {"ASocketIsRefused", [](const auto& f) { MakeSocket(f.file("target")); }, O_CREAT, special, special, nullptr},
        {"APipeWithoutAReaderIsRefusedOrNotYetOpen", Pipe, O_CREAT, special, std::errc::no_such_device_or_address, nullptr},
        {"ALinkLeadsToItsFile",
         [](const auto& f) {
             // The link text is relative and resolves against the link's own folder, so "target"
             // leads to this "real" and not to one in the working directory.
             f.write("real", "old");
             fs::create_symlink("real", f.file("target"));
         },
         O_TRUNC, none, none, "real"},
        {"ALinkToADeviceIsRefused", [](const auto& f) { fs::create_symlink("/dev/null", f.file("target")); }, O_CREAT,
         special, special, nullptr},
        {"ALinkIsRefusedWhereLinksAre",
         [](const auto& f) {
             // The link leads to a regular file that could be written, so the refusal here can
             // only come from O_NOFOLLOW, which reports ELOOP.
             f.write("real", "old");
             fs::create_symlink("real", f.file("target"));
         },
         O_CREAT | O_NOFOLLOW, std::errc::too_many_symbolic_link_levels, std::errc::too_many_symbolic_link_levels,
         nullptr},
    };
}

TEST(RegularFile, OnlyARegularFileIsOpenedForWriting) {
    for (const WritableKinds kinds : {WritableKinds::RegularOnly, WritableKinds::RegularOrPipe}) {
        for (const TargetCase& c : TargetCases()) {
            const std::string rule = std::string(c.rule) + (kinds == WritableKinds::RegularOnly ? "" : " (pipes allowed)");
            fixtures::TempFolder folder("regular-file");
            c.make(folder);
            const fs::path target = folder.file("target");
            // Must be taken before either call below, since it is what the last check of the loop
            // compares with.
            const mode_t before = TypeOf(target);
            const std::errc expected = kinds == WritableKinds::RegularOnly ? c.refusal : c.pipeRefusal;
            // Equality of error codes includes the category: make_error_code(std::errc()) is 0 in
            // the generic category and differs from a default error_code, which is 0 in the system
            // category. Success therefore needs the default one.
            const std::error_code expectedCode = expected == std::errc() ? std::error_code() : std::make_error_code(expected);
            // A pipe without a reader passes this check where pipes are allowed, because its type
            // is acceptable; the missing reader shows only in the open, so that one expected error
            // becomes success here.
            EXPECT_EQ(CheckWritableTarget(AT_FDCWD, target.c_str(), c.flags, kinds),
                      expected == std::errc::no_such_device_or_address ? std::error_code() : expectedCode)
                << rule;
            std::error_code error;
            const int fd = OpenWritableFile(AT_FDCWD, target.c_str(), c.flags, 0600, error, kinds);
            EXPECT_EQ(error, expectedCode) << rule;
            EXPECT_EQ(fd >= 0, expected == std::errc()) << rule;
            if (fd >= 0) {
                // Each row that opens ends at a regular file, so the flag must be off here even
                // when pipes are allowed.
                EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << rule << ": a file is written blocking";
                EXPECT_EQ(write(fd, "new", 3), 3) << rule;
                close(fd);
                EXPECT_EQ(folder.read(c.written), "new") << rule;
            }
            // A missing file has no earlier type and may become a regular one. For a link this
            // shows that the link itself is still there and was not replaced by a file.
            if (before != 0) EXPECT_EQ(TypeOf(target), before) << rule << ": the node stays";
        }
    }
}

TEST(RegularFile, APipeWithAReaderIsWrittenOnlyWherePipesAreAllowed) {
    fixtures::TempFolder folder("regular-file");
    const fs::path pipe = folder.file("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Opening the read end with O_NONBLOCK returns at once though there is no writer yet. It has
    // to come before the writer's open, which would otherwise fail for want of a reader.
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::error_code error;
    // Without the last argument only regular files are accepted, so the pipe is refused even
    // though its reader is waiting.
    EXPECT_EQ(OpenWritableFile(AT_FDCWD, pipe.c_str(), 0, 0, error), -1);
    EXPECT_EQ(error, std::errc::not_supported);
    const int writer = OpenWritableFile(AT_FDCWD, pipe.c_str(), 0, 0, error, WritableKinds::RegularOrPipe);
    ASSERT_GE(writer, 0) << error.message();
    // Unlike a regular file, a pipe keeps O_NONBLOCK after the open, so a write to a full pipe
    // returns an error instead of blocking.
    EXPECT_NE(fcntl(writer, F_GETFL) & O_NONBLOCK, 0) << "the caller waits for a pipe itself";
    EXPECT_EQ(write(writer, "x", 1), 1);
    char got = 0;
    // The byte is already in the pipe, so this non-blocking read gets it at once.
    EXPECT_EQ(read(reader, &got, 1), 1);
    EXPECT_EQ(got, 'x');
    close(writer);
    close(reader);
}

TEST(RegularFile, ReadingTakesARegularFileWholeAndRefusesThePipeAtOnce) {
    fixtures::TempFolder folder("regular-file");
    folder.write("a.txt", "line 1\r\nline 2");
    ASSERT_EQ(mkfifo(folder.file("pipe").c_str(), 0600), 0);
    // Filled beforehand to show that reading replaces the string and does not append to it.
    std::string content = "earlier";
    EXPECT_FALSE(ReadRegularFile(folder.file("a.txt").string(), content));
    EXPECT_EQ(content, "line 1\r\nline 2");
    // The pipe has no writer, so an ordinary blocking open for reading would hang the test here;
    // returning at all is part of what is checked.
    EXPECT_EQ(ReadRegularFile(folder.file("pipe").string(), content), std::errc::not_supported);
    EXPECT_EQ(ReadRegularFile(folder.file("missing").string(), content), std::errc::no_such_file_or_directory);
    // This one code gets a wording of its own; permission_denied below comes out as the system's
    // text.
    EXPECT_EQ(FileErrorReason(std::make_error_code(std::errc::not_supported)), "it is not a regular file");
    EXPECT_EQ(FileErrorReason(std::make_error_code(std::errc::permission_denied)), "Permission denied");
}

}  // namespace
}  // namespace platform
