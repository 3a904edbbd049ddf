#pragma once
// A window-message timer: interval, enabled flag and a handler, ticking through the pump.
#include "platform/event_pump.h"

namespace platform {

class Timer {
public:
    explicit Timer(Millis interval = Millis(1000), EventPump& pump = EventPump::instance())
        : pump_(pump), interval_(interval) {}
    ~Timer() { setEnabled(false); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void setInterval(Millis interval);
    Millis interval() const { return interval_; }
    void setEnabled(bool enabled);
    bool enabled() const { return id_ != 0; }
    void onTimer(EventPump::Callback handler) { handler_ = std::move(handler); }

private:
    EventPump& pump_;
    Millis interval_;
    EventPump::Id id_ = 0;
    EventPump::Callback handler_;
};

}  // namespace platform
