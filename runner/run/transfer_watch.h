#pragma once
// TTimeOut, the transfer watchdog: it fires once when neither a status text nor a packet came
// for its interval. Every status and packet only moves a stored deadline forward; the timer
// itself is re-armed only when it ticks before that deadline.
#include "platform/event_pump.h"
#include "platform/timer.h"

#include <functional>

namespace runner {

class TransferWatch {
public:
    TransferWatch(platform::EventPump& pump, std::function<void()> onExpired);

    // Arms the watch; an interval of 0 or less never fires.
    void start(platform::Millis interval);
    void stop();
    // A sign of life: the full interval counts again from now.
    void restart();
    [[nodiscard]] bool enabled() const { return enabled_; }

private:
    void tick();
    void arm(platform::Millis wait);

    platform::EventPump& pump_;
    platform::Timer timer_;
    std::function<void()> onExpired_;
    platform::Millis interval_{0};
    platform::Clock::time_point deadline_{};
    bool enabled_ = false;
};

}  // namespace runner
