// The transfer watchdog on a hand-moved clock: it fires once after a full interval without a
// sign of life, and every sign of life gives it the full interval again.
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

}  // namespace
}  // namespace runner
