#include "ftpclient/listing/server_type_detection.h"

#include "listing_test_support.h"

#include <gtest/gtest.h>

namespace {

using ftpclient::TFtpServerType;

struct DetectionRow {
    const char* rule;
    std::vector<std::string> lines;
    TFtpServerType expected;
};

const DetectionRow kDetectionRows[] = {
    {"NetWareFileRights", {"- [RWCEAFMS] owner 1 Jan 01 12:00 f"}, TFtpServerType::fstNetware},
    {"NetWareFolderRightsAnyCase", {"D [RWCEAFMS] owner 1 Jan 01 12:00 f"}, TFtpServerType::fstNetware},
    {"VolumeHeadingIsMvs", {"Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname"}, TFtpServerType::fstMvs},
    {"VolumeInDriveIsMvsToo", {"VOLUME in drive C is DATA", "01-28-98 02:42PM <DIR> x"}, TFtpServerType::fstMvs},
    {"DirectoryHeadingIsUnix", {"Directory /home/u", "01-28-98 02:42PM <DIR> x"}, TFtpServerType::fstUnix},
    {"DirectoryNeedsTheBlank", {"Directory:", "x <DIR> y"}, TFtpServerType::fstNtDos},
    {"TotalIsUnix", {"total 12", "-rw-r--r-- 1 u g 1 Jan 10 12:34 a"}, TFtpServerType::fstUnix},
    {"DigitFirstIsDos", {"01-28-98  02:42PM       <DIR>          projects"}, TFtpServerType::fstNtDos},
    {"LeadingBlankLinesSkipped", {"", "   ", "\t", "01-28-98  02:42PM  1 a"}, TFtpServerType::fstNtDos},
    {"DirMarkOnALaterLineIsDos", {"projects", "x  <dir>  y"}, TFtpServerType::fstNtDos},
    {"FirstLineIsNotTrimmed", {"  total 12", "  01-28-98 x"}, TFtpServerType::fstUnix},
    {"UnixLinesFallBackToUnix", {"-rw-r--r-- 1 u g 1 Jan 10 12:34 a"}, TFtpServerType::fstUnix},
    {"EmptyListingIsUnix", {}, TFtpServerType::fstUnix},
    {"BlankListingIsUnix", {"", "  "}, TFtpServerType::fstUnix},
};

class ServerTypeDetection : public ::testing::TestWithParam<DetectionRow> {};

TEST_P(ServerTypeDetection, GivesTheExpectedType) {
    ftpclient::ServerTypeDetector detector;
    for (const std::string& line : GetParam().lines) detector.See(line);
    EXPECT_EQ(detector.Result(), GetParam().expected);
}

TEST(ServerTypeDetector, SettlesOnTheFirstLineThatDecides) {
    ftpclient::ServerTypeDetector detector;
    detector.See("  ");
    EXPECT_FALSE(detector.Settled());
    detector.See("projects");
    EXPECT_FALSE(detector.Settled()) << "a later <dir> may still make it NT/DOS";
    detector.See("x <DIR> y");
    EXPECT_EQ(detector.Settled(), TFtpServerType::fstNtDos);
    ftpclient::ServerTypeDetector unix;
    unix.See("total 3");
    EXPECT_EQ(unix.Settled(), TFtpServerType::fstUnix);
}

INSTANTIATE_TEST_SUITE_P(Rows, ServerTypeDetection, ::testing::ValuesIn(kDetectionRows), listing_test::RuleName());

}  // namespace
