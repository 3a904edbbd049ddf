// A detached program gets its arguments as the bytes given, is nobody's child to wait for, and
// one that cannot start says so.
#include "fixtures/temp_folder.h"
#include "platform/detached_program.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

TEST(DetachedProgram, GetsItsArgumentsByteForByteAndLeavesNoChild) {
    fixtures::TempFolder folder("detached-program");
    // The byte 0xE9 is not valid UTF-8 here, so re-encoding would change the argument, as quoting
    // could change its blank and backslash.
    const std::string argument = "caf\xE9 back\\slash.ftp";
    const std::filesystem::path written = folder.path() / "written";
    const std::filesystem::path done = folder.path() / "done";
    // The second sh becomes $0, so the argument and the two paths are $1 to $3; done appears only
    // after printf has succeeded, when written is complete.
    ASSERT_TRUE(platform::StartDetachedProgram(
        "sh", {"-c", "printf %s \"$1\" > \"$2\" && : > \"$3\"", "sh", argument, written.string(), done.string()}));
    // A child still running would give 0 here, and an unreaped one its process id.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD) << "nothing left to reap";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(done) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(done));
    EXPECT_EQ(fixtures::ReadFileBytes(written), argument);
}

TEST(DetachedProgram, OneThatCannotStartIsNotStarted) {
    fixtures::TempFolder folder("detached-program");
    EXPECT_FALSE(platform::StartDetachedProgram((folder.path() / "missing").string(), {}));
    EXPECT_FALSE(platform::StartDetachedProgram("no-such-program-anywhere", {}));
    // This path does exist, so the failure has to come from running it, not from finding it.
    folder.write("plain.txt", "not a program");
    EXPECT_FALSE(platform::StartDetachedProgram((folder.path() / "plain.txt").string(), {}));
}

}  // namespace
