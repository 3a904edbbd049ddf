/*
 * Runs an event loop in passes: ready sockets first, then due timers, then the posted queue, then
 * the after-pass hook. waitPass() blocks until a watched socket, the wake descriptor or a deadline
 * ends the wait, and leaves the dispatching to processPass(). Other threads come in through
 * post(), so the queue has a mutex and the wake flag is atomic, while the socket and timer maps
 * have no lock and belong to the pump's thread. Handlers may add or remove watches and timers
 * during a pass, which is why dispatch works from collected ids and copied callbacks.
 */
#include "platform/event_pump.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <thread>

namespace platform {

void SystemTime::sleep(Millis duration) { std::this_thread::sleep_for(duration); }

void SystemTime::sleepUnlessReadable(Millis duration, int wake) {
    const auto until = Clock::now() + duration;
    pollfd watch{wake, POLLIN, 0};
    for (;;) {
        // Rounded up, so that a remainder of 0.4 ms polls for 1 ms instead of spinning with a
        // timeout of 0. A duration too long for poll's int takes several rounds.
        const auto left = std::chrono::ceil<Millis>(until - Clock::now());
        if (left.count() <= 0) return;
        // A signal's EINTR looks at the descriptor again.
        if (poll(&watch, 1, static_cast<int>(std::min<Millis::rep>(left.count(), std::numeric_limits<int>::max()))) > 0) return;
    }
}

namespace {
EventPump* installedPump = nullptr;
}

EventPump::EventPump(TimeSource& time) : time_(time) {
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

EventPump::~EventPump() {
    // Otherwise instance() would hand out a destroyed pump.
    if (installedPump == this) installedPump = nullptr;
    if (wakeFd_ >= 0) close(wakeFd_);
}

EventPump& EventPump::instance() {
    if (installedPump) return *installedPump;
    static SystemTime systemTime;
    static EventPump pump(systemTime);
    return pump;
}

void EventPump::install(EventPump* pump) { installedPump = pump; }

EventPump::Id EventPump::watchSocket(int fd, short events, SocketHandler handler) {
    Id id = nextId_++;
    sockets_[id] = SocketWatch{fd, events, std::move(handler)};
    return id;
}

void EventPump::setSocketEvents(Id id, short events) {
    auto it = sockets_.find(id);
    if (it != sockets_.end()) it->second.events = events;
}

void EventPump::unwatchSocket(Id id) { sockets_.erase(id); }

EventPump::Id EventPump::startTimer(Millis interval, Callback callback) {
    Id id = nextId_++;
    timers_[id] = TimerEntry{interval, time_.now() + interval, std::move(callback)};
    return id;
}

void EventPump::stopTimer(Id id) { timers_.erase(id); }

void EventPump::post(Callback callback) {
    {
        std::lock_guard lock(postedMutex_);
        posted_.push_back(std::move(callback));
    }
    // Written after the push, so a wait that this ends finds the callback in the queue. A write
    // that fails on a full counter loses nothing, as the descriptor is readable already.
    std::uint64_t one = 1;
    if (wakeFd_ >= 0) (void)!write(wakeFd_, &one, sizeof one);
    wakePending_ = true;
}

void EventPump::guarded(const Callback& callback) {
    try {
        callback();
    } catch (...) {
        // Dropped, as the application's exception handler would.
    }
}

Millis EventPump::timeToNextTimer(Millis limit) const {
    Millis result = limit;
    auto now = time_.now();
    for (const auto& [id, timer] : timers_) {
        auto left = std::chrono::duration_cast<Millis>(timer.due - now);
        // An overdue timer gives 0, not a negative number, which poll would take as waiting for
        // ever.
        result = std::min(result, std::max(left, Millis(0)));
    }
    return result;
}

void EventPump::pollSockets() {
    std::vector<pollfd> fds;
    std::vector<Id> ids;
    for (const auto& [id, watch] : sockets_) {
        // poll reports errors and hang-ups even for an empty event set, so a paused watch has to
        // be left out.
        if (watch.events == 0) continue;
        fds.push_back(pollfd{watch.fd, watch.events, 0});
        ids.push_back(id);
    }
    // Without sockets a pass makes no system call: posted events are found through the flag.
    if (fds.empty() || poll(fds.data(), fds.size(), 0) <= 0) return;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (fds[i].revents == 0) continue;
        // A handler may have removed this or another watch.
        auto it = sockets_.find(ids[i]);
        if (it == sockets_.end()) continue;
        // Copied, as a handler that unwatches its own socket destroys the stored one while it
        // runs.
        SocketHandler handler = it->second.handler;
        short revents = fds[i].revents;
        guarded([&] { handler(revents); });
    }
}

void EventPump::runDueTimers() {
    auto now = time_.now();
    std::vector<Id> due;
    for (const auto& [id, timer] : timers_)
        if (timer.due <= now) due.push_back(id);
    for (Id id : due) {
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;
        // Counted from now, not from the missed deadline: a 100 ms timer due at 1000 and reached
        // at 1250 ticks once and is next due at 1350. Set before the callback, so a pass run
        // inside it does not find the timer still due.
        it->second.due = now + it->second.interval;
        Callback callback = it->second.callback;
        guarded(callback);
    }
}

void EventPump::runPosted() {
    std::uint64_t count;
    if (wakePending_.exchange(false) && wakeFd_ >= 0) (void)!read(wakeFd_, &count, sizeof count);
    // Events posted by the handlers of this pass run in this pass too.
    for (;;) {
        std::vector<Callback> batch;
        {
            std::lock_guard lock(postedMutex_);
            // Taken out under the lock and run without it, since a callback that posts locks the
            // mutex again.
            batch.swap(posted_);
        }
        if (batch.empty()) break;
        for (const auto& callback : batch) guarded(callback);
    }
}

void EventPump::processPass() {
    pollSockets();
    runDueTimers();
    runPosted();
    if (afterPass_) guarded(afterPass_);
}

void EventPump::waitPass(Millis limit) {
    bool pending;
    {
        std::lock_guard lock(postedMutex_);
        pending = !posted_.empty();
    }
    Millis wait = pending ? Millis(0) : timeToNextTimer(limit);
    if (wait.count() > 0) {
        // Wake for the first socket or posted event; the pass below dispatches it.
        std::vector<pollfd> fds;
        for (const auto& [id, watch] : sockets_)
            if (watch.events != 0) fds.push_back(pollfd{watch.fd, watch.events, 0});
        fds.push_back(pollfd{wakeFd_, POLLIN, 0});
        poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
    }
    processPass();
}

void EventPump::run() {
    quitRequested_ = false;
    while (!quitRequested_) waitPass(Millis(20));
}

}  // namespace platform
