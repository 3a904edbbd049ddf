/*
 * Keeps at most one pump timer, rebuilt through UpdateTimer whenever a setting changes, and passes
 * its ticks to the handler.
 */
#include "ftpclient/net/thread_timer.h"

namespace ftpclient {

TThreadTimer::TThreadTimer(platform::EventPump& pump) : pump_(pump) {}

TThreadTimer::~TThreadTimer() {
    // The pump's callback holds this object's address, so the timer must be stopped before the
    // object goes.
    enabled_ = false;
    UpdateTimer();
}

void TThreadTimer::SetEnabled(bool value) {
    // An unchanged value returns early, so the running period is not restarted.
    if (value == enabled_) return;
    enabled_ = value;
    UpdateTimer();
}

void TThreadTimer::SetInterval(std::uint32_t value) {
    if (value == interval_) return;
    interval_ = value;
    UpdateTimer();
}

void TThreadTimer::SetOnTimer(TNotifyEvent handler) {
    onTimer_ = std::move(handler);
    UpdateTimer();
}

void TThreadTimer::UpdateTimer() {
    if (timerId_ != 0) pump_.stopTimer(timerId_);
    timerId_ = 0;
    if (interval_ != 0 && enabled_ && onTimer_)
        timerId_ = pump_.startTimer(platform::Millis(interval_), [this] { FireTimer(); });
}

void TThreadTimer::FireTimer() {
    if (onTimer_) onTimer_(*this);
}

}  // namespace ftpclient
