// The transfer watchdog on a hand-moved clock: it fires once after a full interval without a
// sign of life, and every sign of life gives it the full interval again. A listing is watched
// as a transfer is, alone or inside one.
#include "recording_view.h"
#include "runner/run/ftp_session.h"
#include "runner/run/transfer_watch.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

using platform::Millis;

class Watch : public ::testing::Test {
protected:
    void advance(int ms) {
        for (int i = 0; i < ms; i += 10) {
            time.advance(Millis(std::min(10, ms - i)));
            pump.processPass();
        }
    }
    platform::ManualTime time;
    platform::EventPump pump{time};
    int fired = 0;
    TransferWatch watch{pump, [this] { ++fired; }};
};

TEST_F(Watch, FiresOnceAfterTheIntervalAndStops) {
    watch.start(Millis(1000));
    advance(990);
    EXPECT_EQ(fired, 0);
    advance(20);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(watch.enabled());
    advance(5000);
    EXPECT_EQ(fired, 1);
}

TEST_F(Watch, EverySignOfLifeRestartsTheFullInterval) {
    watch.start(Millis(1000));
    for (int i = 0; i < 10; ++i) {
        advance(700);
        watch.restart();
    }
    EXPECT_EQ(fired, 0) << "7 seconds of regular packets never time out";
    advance(990);
    EXPECT_EQ(fired, 0);
    advance(20);
    EXPECT_EQ(fired, 1);
}

TEST_F(Watch, StoppedItNeverFiresAndARestartDoesNotArmIt) {
    watch.start(Millis(500));
    watch.stop();
    watch.restart();
    advance(2000);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(watch.enabled());
}

TEST_F(Watch, ZeroMeansNoLimit) {
    watch.start(Millis(0));
    advance(5000);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(watch.enabled());
}

TEST_F(Watch, AStartAfterFiringArmsItAgain) {
    watch.start(Millis(300));
    advance(400);
    watch.start(Millis(300));
    advance(200);
    EXPECT_EQ(fired, 1);
    advance(200);
    EXPECT_EQ(fired, 2);
}

struct ListingWatchRow {
    const char* rule;
    bool insideTransfer;      // the transfer's watch runs before the listing
    int listingMs;            // how long the listing takes, without a sign of life
    bool lastSuccess;         // afterwards; it was true before
    bool runningAfter;        // the watch runs once the listing is over
};

const ListingWatchRow kListingWatchRows[] = {
    {"AloneItStopsAfterwardsAndLeavesTheFlag", false, 500, true, false},
    {"AloneItFiresAfterTheIntervalAndFailsTheCommand", false, 1500, false, false},
    {"InsideATransferTheTransfersWatchGoesOn", true, 500, true, true},
    {"InsideATransferUsedUpItIsArmedAgainForTheRest", true, 1500, false, true},
};

class ListingWatchTest : public Watch, public ::testing::WithParamInterface<ListingWatchRow> {
protected:
    RecordingView view;
    RunLog log{view};
    RunState state;
    FtpSession session{pump, log, state};
};

TEST_P(ListingWatchTest, WatchesTheListingAsATransfer) {
    const ListingWatchRow& row = GetParam();
    session.TransferTimeoutMs = 1000;
    state.LastSuccess = true;
    if (row.insideTransfer) session.StartTransferWatch(session.TransferTimeoutMs);
    {
        ListingWatch listing(session);
        EXPECT_TRUE(session.TTimeOut.enabled());
        advance(row.listingMs);
    }
    EXPECT_EQ(state.LastSuccess, row.lastSuccess);
    EXPECT_EQ(session.TTimeOut.enabled(), row.runningAfter);
}

INSTANTIATE_TEST_SUITE_P(Rows, ListingWatchTest, ::testing::ValuesIn(kListingWatchRows),
                         [](const auto& info) { return std::string(info.param.rule); });

}  // namespace
}  // namespace runner
