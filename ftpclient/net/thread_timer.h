#pragma once
// The socket component's time-out timer: a repeating timer on the GUI thread's event pump
// that runs only while it is enabled, has an interval and has a handler.
#include "platform/event_pump.h"

#include <cstdint>
#include <functional>

namespace ftpclient {

class TThreadTimer {
public:
    using TNotifyEvent = std::function<void(TThreadTimer& Sender)>;

    explicit TThreadTimer(platform::EventPump& pump = platform::EventPump::instance());
    ~TThreadTimer();
    TThreadTimer(const TThreadTimer&) = delete;
    TThreadTimer& operator=(const TThreadTimer&) = delete;

    [[nodiscard]] bool Enabled() const { return enabled_; }
    [[nodiscard]] std::uint32_t Interval() const { return interval_; }
    void SetEnabled(bool value);
    void SetInterval(std::uint32_t value);
    void SetOnTimer(TNotifyEvent handler);

    // Re-creates the system timer from the three settings.
    void UpdateTimer();
    void FireTimer();

private:
    platform::EventPump& pump_;
    std::uint32_t interval_ = 1000;
    TNotifyEvent onTimer_;
    bool enabled_ = true;
    platform::EventPump::Id timerId_ = 0;
};

}  // namespace ftpclient
