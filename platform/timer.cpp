#include "platform/timer.h"

namespace platform {

void Timer::setInterval(Millis interval) {
    interval_ = interval;
    if (enabled()) {
        // Changing the interval restarts the count, as for a window timer.
        setEnabled(false);
        setEnabled(true);
    }
}

void Timer::setEnabled(bool enabled) {
    if (enabled == this->enabled()) return;
    if (!enabled) {
        pump_.stopTimer(id_);
        id_ = 0;
        return;
    }
    id_ = pump_.startTimer(interval_, [this] {
        if (handler_) handler_();
    });
}

}  // namespace platform
