// Local files of downloads: a symbolic link planted in place of the file is refused on request.
#include "ftpclient/net/local_file.h"
#include "platform/exception.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

using ftpclient::LocalFile;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// GoogleTest builds a new fixture for each test, so a test that changes the victim through the
// link does not affect the others.
class PlantedLink : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(dir_.path("victim.txt"), "keep");
        ASSERT_EQ(symlink(dir_.path("victim.txt").c_str(), dir_.path("planted").c_str()), 0);
    }
    TempDir dir_;
};

TEST_F(PlantedLink, CreateRefusingLinksLeavesTheLinkTargetAlone) {
    EXPECT_THROW((void)LocalFile::Create(dir_.path("planted"), true), platform::EFCreateError);
    // The unchanged content shows that the refusal comes before the target is emptied.
    EXPECT_EQ(ReadFile(dir_.path("victim.txt")), "keep");
}

TEST_F(PlantedLink, OpenAppendRefusingLinksLeavesTheLinkTargetAlone) {
    EXPECT_THROW((void)LocalFile::OpenAppend(dir_.path("planted"), true), platform::EFOpenError);
    EXPECT_EQ(ReadFile(dir_.path("victim.txt")), "keep");
}

TEST_F(PlantedLink, WithoutTheRequestTheLinkIsFollowed) {
    LocalFile file = LocalFile::Create(dir_.path("planted"));
    file.WriteAll("new", 3);
    // Called before the file is read back, so that the check sees the completed write.
    file.Finish();
    // "new" is shorter than "keep", so equality also proves that the target was emptied first;
    // otherwise "newp" would remain.
    EXPECT_EQ(ReadFile(dir_.path("victim.txt")), "new");
}

TEST_F(PlantedLink, AnOrdinaryFileIsOpenedEitherWay) {
    WriteFile(dir_.path("plain.txt"), "a");
    LocalFile file = LocalFile::OpenAppend(dir_.path("plain.txt"), true);
    file.WriteAll("b", 1);
    file.Finish();
    // The "a" in front shows that refusing links does not stop OpenAppend from keeping a regular
    // file's content.
    EXPECT_EQ(ReadFile(dir_.path("plain.txt")), "ab");
}

}  // namespace
