/*
 * Pins down what one pass of the event pump does with posted calls, timers and sockets. Most cases
 * share a fixture whose clock moves only when told to, so a test sets up its handlers, advances
 * the time, runs a pass and counts what ran. The last case needs a pass that really sleeps, so it
 * uses the system clock and a second thread.
 */
#include "platform/event_pump.h"
#include "platform/timer.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace platform {
namespace {

class Pump : public ::testing::Test {
protected:
    ManualTime time;
    // The pump is built from time, so time has to be declared before it.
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
    // One millisecond short of the deadline nothing may tick; the next advance reaches 100 exactly
    // and must.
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
    // Both timers are due at the same moment, so second is already overdue when first's handler
    // stops it.
    time.advance(Millis(10));
    pump.processPass();
    EXPECT_EQ(secondTicks, 0);
}

TEST_F(Pump, ExceptionsFromHandlersNeverLeaveThePass) {
    bool after = false;
    // The throwing call is posted first, so the flag also shows that the pass goes on after it.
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
    // The handlers leave the byte unread, so the sockets stay readable, yet each may be dispatched
    // only once in the pass.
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
    // Joining first means the post is already queued when the wait begins, so the pass must notice
    // it without a new wake.
    poster.join();
    pump.waitPass(Millis(5000));
    EXPECT_TRUE(ran);
}

// What a handler of each kind posts while the pass runs is dispatched in that same pass.
TEST_F(Pump, PostsMadeDuringAPassRunInThatPass) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ASSERT_EQ(write(pair[1], "x", 1), 1);
    Timer timer(Millis(10), pump);
    std::vector<std::string> ran;
    // The source is captured by value, because the parameter is gone by the time the posted call
    // runs.
    auto postFrom = [&](std::string source) { pump.post([&ran, source] { ran.push_back(source); }); };
    auto watch = pump.watchSocket(pair[0], POLLIN, [&](short) { postFrom("socket"); });
    timer.onTimer([&] {
        timer.setEnabled(false);
        postFrom("timer");
    });
    timer.setEnabled(true);
    pump.post([&] {
        postFrom("posted");
        // The pass is blocked in this handler until the thread ends, so posting must not wait for
        // the pass to finish.
        std::thread([&] { postFrom("other thread"); }).join();
    });
    time.advance(Millis(10));
    pump.processPass();
    // The order shows sockets handled before timers and timers before posted calls, although the
    // outer post was queued before the pass began.
    EXPECT_EQ(ran, (std::vector<std::string>{"socket", "timer", "posted", "other thread"}));
    pump.unwatchSocket(watch);
    for (int fd : pair) close(fd);
}

// A wake that got lost would leave the waiting pass asleep until the guard timer.
TEST(PumpWake, EveryPostFromAnotherThreadWakesAWaitingPass) {
    SystemTime time;
    EventPump pump(time);
    std::atomic<bool> gaveUp{false};
    Timer guard(Millis(30000), pump);
    guard.onTimer([&] { gaveUp = true; });
    guard.setEnabled(true);
    constexpr int kPosts = 100;
    // Atomic because the pump's thread raises it while the poster reads it.
    std::atomic<int> ran{0};
    std::thread poster([&] {
        // Each post waits until the one before has run, so most of them find the pass asleep.
        for (int i = 0; i < kPosts && !gaveUp; ++i) {
            while (ran != i && !gaveUp) std::this_thread::yield();
            pump.post([&] { ++ran; });
        }
    });
    while (ran < kPosts && !gaveUp) pump.waitPass(Millis(60000));
    // This cannot hang: both loops of the poster also end once gaveUp is set.
    poster.join();
    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(ran, kPosts);
}

}  // namespace
}  // namespace platform
