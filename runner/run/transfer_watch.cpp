/*
 * Detects a silent transfer: a tick before the movable deadline re-arms the timer for the
 * remainder, a later one stops the watch and calls back.
 */
#include "runner/run/transfer_watch.h"

#include <algorithm>

namespace runner {

TransferWatch::TransferWatch(platform::EventPump& pump, std::function<void()> onExpired)
    : pump_(pump), timer_(platform::Millis(60000), pump), onExpired_(std::move(onExpired)) {
    timer_.onTimer([this] { tick(); });
}

void TransferWatch::start(platform::Millis interval) {
    interval_ = interval;
    enabled_ = true;
    restart();
    if (interval_.count() > 0) arm(interval_);
}

void TransferWatch::stop() {
    enabled_ = false;
    timer_.setEnabled(false);
}

void TransferWatch::restart() {
    if (enabled_) deadline_ = pump_.time().now() + interval_;
}

void TransferWatch::arm(platform::Millis wait) {
    timer_.setEnabled(false);
    timer_.setInterval(std::max(wait, platform::Millis(1)));
    timer_.setEnabled(true);
}

void TransferWatch::tick() {
    if (!enabled_) return;
    auto now = pump_.time().now();
    if (now < deadline_) {
        // With an interval of 60 s and a restart at 20 s, the tick at 60 s arms 20 s more.
        // Rounding up avoids an early wake.
        arm(std::chrono::ceil<platform::Millis>(deadline_ - now));
        return;
    }
    // Stopping first lets the callback start the watch again.
    stop();
    if (onExpired_) onExpired_();
}

}  // namespace runner
