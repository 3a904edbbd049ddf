/*
 * Checks the texts shown while a file is transferred: a duration, a rate and the labels that
 * TransferProgress keeps. Its update takes the bytes so far, the milliseconds passed and the whole
 * size, where -1 is an unknown size. The byte count follows at once, while the other labels wait
 * until two seconds have passed since they last changed.
 */
#include "runner/run/transfer_progress.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

TEST(DurationText, MinutesOnlyAfterSixtySeconds) {
    struct Row { std::int64_t seconds; const char* text; };
    // Exactly 60 stays in seconds; 61 is the first value split, and 150 is 2 * 60 + 30.
    for (auto row : std::vector<Row>{{0, "0 sec"}, {3, "3 sec"}, {60, "60 sec"}, {61, "1 min 1 sec"},
                                     {125, "2 min 5 sec"}, {150, "2 min 30 sec"}}) {
        EXPECT_EQ(DurationText(row.seconds), row.text);
    }
}

TEST(RateText, ChoosesItsUnitByTheRate) {
    struct Row { std::int64_t rate; const char* text; };
    // Units are powers of 1000 and change only above the limit: 1000000 is still 1000.00 KB.
    for (auto row : std::vector<Row>{{0, "0 bytes/sec"}, {1000, "1000 bytes/sec"}, {1001, "1.00 KB/sec"},
                                     {500000, "500.00 KB/sec"}, {1000000, "1000.00 KB/sec"},
                                     {2500000, "2.50 MB/sec"}}) {
        EXPECT_EQ(RateText(row.rate), row.text);
    }
}

TEST(TransferProgress, StartsUnknownAndFollowsTheTransferEveryTwoSeconds) {
    TransferProgress progress;
    progress.show("big.zip");
    EXPECT_EQ(progress.labels().file, "big.zip");
    EXPECT_EQ(progress.labels().transferred, "0");
    EXPECT_EQ(progress.labels().elapsed, "<N/A>");
    EXPECT_EQ(progress.labels().rate, "<unknown>");
    EXPECT_EQ(progress.labels().left, "<unknown>");

    progress.update(100000, 1500, 3000000);
    EXPECT_EQ(progress.labels().transferred, "100000");
    EXPECT_EQ(progress.labels().elapsed, "<N/A>") << "less than two seconds: only the byte count moves";

    progress.update(1500000, 3000, 3000000);
    EXPECT_EQ(progress.labels().rate, "500.00 KB/sec");
    // 1500000 bytes in 3 seconds give 500000 a second, so the other 1500000 need 3 more.
    EXPECT_EQ(progress.labels().left, "3 sec");
    EXPECT_EQ(progress.labels().elapsed, "3 sec");

    // 4999 - 3000 is 1999 ms, one short of the next update.
    progress.update(1600000, 4999, 3000000);
    EXPECT_EQ(progress.labels().elapsed, "3 sec") << "the next update waits for two more seconds";

    progress.update(1700000, 150000, 3000000);
    EXPECT_EQ(progress.labels().elapsed, "2 min 30 sec");
}

TEST(TransferProgress, UnknownSizesAndSlowStartsKeepTheirTexts) {
    TransferProgress unknown;
    unknown.show("a");
    unknown.update(5000, 2000, -1);
    EXPECT_EQ(unknown.labels().elapsed, "2 sec");
    EXPECT_EQ(unknown.labels().rate, "<unknown>");
    EXPECT_EQ(unknown.labels().left, "<unknown>");

    TransferProgress slow;
    slow.show("b");
    slow.update(1, 2000, 100);
    // One byte in two seconds rounds down to a rate of 0, from which no time left can be worked
    // out.
    EXPECT_EQ(slow.labels().rate, "0 bytes/sec");
    EXPECT_EQ(slow.labels().left, "<unknown>");
}

}  // namespace
}  // namespace runner
