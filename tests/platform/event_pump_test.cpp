#include "platform/event_pump.h"
#include "platform/timer.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace platform {
namespace {

class Pump : public ::testing::Test {
protected:
    ManualTime time;
    EventPump pump{time};
};

TEST_F(Pump, OnePassRunsWhatIsPostedDuringThePass) {
    std::vector<int> order;
    pump.post([&] {
        order.push_back(1);
        pump.post([&] { order.push_back(2); });
    });
    pump.processPass();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(Pump, TimersTickOnTheirDeadlinesUntilStopped) {
    Timer timer(Millis(100), pump);
    int ticks = 0;
    timer.onTimer([&] { ++ticks; });
    timer.setEnabled(true);
    time.advance(Millis(99));
    pump.processPass();
    EXPECT_EQ(ticks, 0);
    time.advance(Millis(1));
    pump.processPass();
    EXPECT_EQ(ticks, 1);
    time.advance(Millis(100));
    pump.processPass();
    EXPECT_EQ(ticks, 2);
    timer.setEnabled(false);
    time.advance(Millis(1000));
    pump.processPass();
    EXPECT_EQ(ticks, 2);
}

TEST_F(Pump, ATimerThatStopsAnotherInTheSamePassWins) {
    Timer first(Millis(10), pump), second(Millis(10), pump);
    int secondTicks = 0;
    first.onTimer([&] { second.setEnabled(false); });
    second.onTimer([&] { ++secondTicks; });
    first.setEnabled(true);
    second.setEnabled(true);
    time.advance(Millis(10));
    pump.processPass();
    EXPECT_EQ(secondTicks, 0);
}

TEST_F(Pump, ExceptionsFromHandlersNeverLeaveThePass) {
    bool after = false;
    pump.post([] { throw std::runtime_error("dropped"); });
    pump.post([&] { after = true; });
    EXPECT_NO_THROW(pump.processPass());
    EXPECT_TRUE(after);
}

TEST_F(Pump, EveryReadySocketIsDispatchedInOnePass) {
    int pairA[2], pairB[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pairA), 0);
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pairB), 0);
    int hits = 0;
    auto a = pump.watchSocket(pairA[0], POLLIN, [&](short) { ++hits; });
    auto b = pump.watchSocket(pairB[0], POLLIN, [&](short) { ++hits; });
    ASSERT_EQ(write(pairA[1], "x", 1), 1);
    ASSERT_EQ(write(pairB[1], "y", 1), 1);
    pump.processPass();
    EXPECT_EQ(hits, 2);
    pump.unwatchSocket(a);
    pump.unwatchSocket(b);
    for (int fd : {pairA[0], pairA[1], pairB[0], pairB[1]}) close(fd);
}

TEST_F(Pump, OtherThreadsWakeAWaitingPass) {
    bool ran = false;
    std::thread poster([&] { pump.post([&] { ran = true; }); });
    poster.join();
    pump.waitPass(Millis(5000));
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace platform
