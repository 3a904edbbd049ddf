#pragma once
// Where the event pump reads the time and how it sleeps: the real clock in the programs,
// a hand-advanced clock in tests of timers and time-outs.
#include <chrono>

namespace platform {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual Clock::time_point now() const = 0;
    // Blocks the thread without dispatching anything.
    virtual void sleep(Millis duration) = 0;
    // As sleep(), but ends early once `wake` turns readable (a descriptor below 0 never does).
    virtual void sleepUnlessReadable(Millis duration, int wake) = 0;
};

class SystemTime final : public TimeSource {
public:
    Clock::time_point now() const override { return Clock::now(); }
    void sleep(Millis duration) override;
    void sleepUnlessReadable(Millis duration, int wake) override;
};

// Moves only when told to; sleep() advances it at once, and no descriptor ends it early.
class ManualTime final : public TimeSource {
public:
    Clock::time_point now() const override { return current_; }
    void sleep(Millis duration) override { current_ += duration; }
    void sleepUnlessReadable(Millis duration, int) override { sleep(duration); }
    void advance(Millis duration) { current_ += duration; }

private:
    Clock::time_point current_{};
};

}  // namespace platform
