/*
 * Feeds server listings line by line to a ServerTypeDetector and checks the server type it
 * reports. A table gives each case a fresh detector, passes its lines to See in order and then
 * compares Result, the answer at the end of the listing. Two more tests ask Settled between lines:
 * it stays empty while a later line could still change the answer. The order of the lines
 * therefore matters, and a line that decides in one place may count for nothing in another.
 */
#include "ftpclient/listing/server_type_detection.h"

#include "listing_test_support.h"

#include <gtest/gtest.h>

namespace {

using ftpclient::TFtpServerType;

struct DetectionRow {
    // GoogleTest wants test names that are unique and free of blanks and punctuation, so a new row
    // needs a rule of letters and digits that no other row has.
    const char* rule;
    std::vector<std::string> lines;
    TFtpServerType expected;
};

// A heading can outweigh what follows: "Directory /home/u" gives Unix despite the <DIR> line after
// it, while "Directory:" lacks the blank, so there the <DIR> decides for NT/DOS. A "total 0"
// leaves the choice to the next line: "d [RWCEAFMS] ..." there gives NetWare, but the same kind of
// line after a Unix entry changes nothing.
const DetectionRow kDetectionRows[] = {
    {"NetWareFileRights", {"- [RWCEAFMS] owner 1 Jan 01 12:00 f"}, TFtpServerType::fstNetware},
    {"NetWareFolderRightsAnyCase", {"D [RWCEAFMS] owner 1 Jan 01 12:00 f"}, TFtpServerType::fstNetware},
    {"VolumeHeadingIsMvs", {"Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname"}, TFtpServerType::fstMvs},
    {"VolumeInDriveIsMvsToo", {"VOLUME in drive C is DATA", "01-28-98 02:42PM <DIR> x"}, TFtpServerType::fstMvs},
    {"DirectoryHeadingIsUnix", {"Directory /home/u", "01-28-98 02:42PM <DIR> x"}, TFtpServerType::fstUnix},
    {"DirectoryNeedsTheBlank", {"Directory:", "x <DIR> y"}, TFtpServerType::fstNtDos},
    {"TotalIsUnix", {"total 12", "-rw-r--r-- 1 u g 1 Jan 10 12:34 a"}, TFtpServerType::fstUnix},
    {"DigitFirstIsDos", {"01-28-98  02:42PM       <DIR>          projects"}, TFtpServerType::fstNtDos},
    {"ClockMarkApartIsDos", {"04-08-14  10:30 AM       <DIR> somedir"}, TFtpServerType::fstNtDos},
    {"LeadingBlankLinesSkipped", {"", "   ", "\t", "01-28-98  02:42PM  1 a"}, TFtpServerType::fstNtDos},
    {"DirMarkOnALaterLineIsDos", {"projects", "x  <dir>  y"}, TFtpServerType::fstNtDos},
    {"FirstLineIsNotTrimmed", {"  total 12", "  01-28-98 x"}, TFtpServerType::fstUnix},
    {"UnixLinesFallBackToUnix", {"-rw-r--r-- 1 u g 1 Jan 10 12:34 a"}, TFtpServerType::fstUnix},
    {"EmptyListingIsUnix", {}, TFtpServerType::fstUnix},
    {"TotalThenNetWareFolderIsNetWare",
     {"total 0", "d [RWCEAFMS] ftpadmin                          512 Jun 25  2007 pandora"}, TFtpServerType::fstNetware},
    {"TotalThenNetWareFileIsNetWare", {"", "TOTAL 12", "  ", "- [R----F--] ftpadmin   48213 Mar 02 08:05 README.NLM"},
     TFtpServerType::fstNetware},
    {"TotalAloneIsUnix", {"total 0"}, TFtpServerType::fstUnix},
    {"TotalWithoutCountIsUnix", {"total", "d [RWCEAFMS] ftpadmin 512 Jun 25  2007 pandora"}, TFtpServerType::fstUnix},
    {"TotalThenNetWareLaterIsUnix",
     {"total 8", "-rw-r--r-- 1 u g 1 Jan 10 12:34 a", "d [RWCEAFMS] ftpadmin 512 Jun 25  2007 pandora"},
     TFtpServerType::fstUnix},
    {"VmsHeadingThenEntriesIsVms",
     {"Directory ANONYMOUS_ROOT:[000000]", "", "README.TXT;4               2  18-APR-2000 10:40:39.90",
      "PUB.DIR;1                  1  18-APR-2000 10:40:39.90", "", "Total of 2 files, 3 blocks."},
     TFtpServerType::fstVmsMultinet},
    {"VmsHeadingThenWrappedNameIsVms",
     {"Directory DISK$USER:[PUBLIC]", "THIS-IS-A-VERY-LONG-FILE-NAME.TXT;12",
      "                          11  19-APR-2000 11:02:05.12"},
     TFtpServerType::fstVmsMultinet},
    {"VmsEntriesWithoutHeadingAreVms",
     {"NOTES.TXT;2   3/4   05-MAY-2001 09:12:44  [STAFF,ANNA]  (RWED,RWED,RE,)", "Total of 1 file, 3/4 blocks."},
     TFtpServerType::fstVmsMultinet},
    {"VmsNameWithoutDotIsNoVmsLine", {"NOTES;2 3 05-MAY-2001 09:12:44"}, TFtpServerType::fstUnix},
    {"VmsVersionMustBeDigits", {"NOTES.TXT;B 3 05-MAY-2001 09:12:44"}, TFtpServerType::fstUnix},
    {"VmsHeadingAloneIsUnix", {"Directory ANONYMOUS_ROOT:[000000]"}, TFtpServerType::fstUnix},
    // As before: a "<dir>" anywhere, or a first line that begins with a digit, settles NT/DOS.
    {"VmsEntriesWithADirMarkStayDos", {"NOTES.TXT;2 3 05-MAY-2001", "x <DIR> y"}, TFtpServerType::fstNtDos},
    {"VmsEntryWithLeadingDigitStaysDos", {"2024.LOG;1 3 05-MAY-2001 09:12:44"}, TFtpServerType::fstNtDos},
    {"BlankListingIsUnix", {"", "  "}, TFtpServerType::fstUnix},
};

class ServerTypeDetection : public ::testing::TestWithParam<DetectionRow> {};

TEST_P(ServerTypeDetection, GivesTheExpectedType) {
    ftpclient::ServerTypeDetector detector;
    // The row without lines never reaches See, so Result must also answer on an untouched
    // detector, and the answer is Unix.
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
    // A "total" line no longer decides alone: NetWare listings start with one too.
    ftpclient::ServerTypeDetector unix;
    unix.See("total 3");
    EXPECT_FALSE(unix.Settled());
    // This line shows no NetWare rights, so the question that "total 3" left open is closed at
    // once, without waiting for the end of the listing.
    unix.See("-rw-r--r-- 1 u g 1 Jan 10 12:34 a");
    EXPECT_EQ(unix.Settled(), TFtpServerType::fstUnix);
}

TEST(ServerTypeDetector, VmsEntriesSettleOnlyAtTheEnd) {
    ftpclient::ServerTypeDetector detector;
    detector.See("Directory ANONYMOUS_ROOT:[000000]");
    detector.See("README.TXT;4               2  18-APR-2000 10:40:39.90");
    EXPECT_FALSE(detector.Settled()) << "a later <dir> still makes it NT/DOS";
    // Result takes the listing as finished, so the entry now counts. The heading alone would give
    // Unix, as the row VmsHeadingAloneIsUnix shows.
    EXPECT_EQ(detector.Result(), TFtpServerType::fstVmsMultinet);
}

INSTANTIATE_TEST_SUITE_P(Rows, ServerTypeDetection, ::testing::ValuesIn(kDetectionRows), listing_test::RuleName());

}  // namespace
