/*
 * Checks that SaveRemoteDir writes the raw lines to Remote.dir in the given folder and replaces
 * the former file as a whole. Each test gets an empty folder of its own, saves into it, reads the
 * bytes back and counts the folder's entries, so that any helper file left beside Remote.dir would
 * show.
 */
#include "ftpclient/listing/remote_dir_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

namespace {

namespace fs = std::filesystem;
using ftpclient::SaveRemoteDir;

class RemoteDirFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time in separate folders.
        folder_ = fs::temp_directory_path() / ("remote-dir-test-" + std::to_string(getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that broke off before TearDown may have left a folder of the same name.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Read() const {
        // Binary mode keeps CR and LF as they were written. A file that cannot be opened reads as
        // empty text.
        std::ifstream in(folder_ / "Remote.dir", std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    std::size_t FileCount() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }

    fs::path folder_;
};

TEST_F(RemoteDirFile, HoldsEachRawLineWithCrLf) {
    // The third line already holds an LF; it is kept, and CR LF still follows it.
    SaveRemoteDir(folder_.string(), {"total 1", "-rw-r--r-- 1 u g 1 Jan 10 12:34 a", "a\n"});
    EXPECT_EQ(Read(), "total 1\r\n-rw-r--r-- 1 u g 1 Jan 10 12:34 a\r\na\n\r\n");
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(RemoteDirFile, ReplacesTheLastListingWhole) {
    // Far longer than the next listing, so bytes left from overwriting in place would show.
    SaveRemoteDir(folder_.string(), {std::string(5000, 'x'), "second"});
    SaveRemoteDir(folder_.string() + "/", {"new"});
    EXPECT_EQ(Read(), "new\r\n");
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(RemoteDirFile, EmptyListingGivesEmptyFile) {
    SaveRemoteDir(folder_.string(), {"old"});
    SaveRemoteDir(folder_.string(), {});
    EXPECT_EQ(Read(), "");
}

TEST_F(RemoteDirFile, MissingFolderThrowsAndLeavesNothing) {
    EXPECT_THROW(SaveRemoteDir((folder_ / "missing").string(), {"x"}), std::system_error);
    EXPECT_EQ(FileCount(), 0u);
}

TEST_F(RemoteDirFile, ConcurrentSavesNeverMixTheirLines) {
    auto saveMany = [this](const std::string& line) {
        for (int i = 0; i < 200; ++i) SaveRemoteDir(folder_.string(), std::vector<std::string>(50, line));
    };
    std::thread first(saveMany, "first run"), second(saveMany, "second run");
    first.join();
    second.join();
    std::string content = Read(), one;
    // Either writer may be the last, so the first bytes decide which 50 equal lines are expected.
    for (int i = 0; i < 50; ++i) one += content.starts_with("first") ? "first run\r\n" : "second run\r\n";
    EXPECT_EQ(content, one);
    EXPECT_EQ(FileCount(), 1u);
}

}  // namespace
