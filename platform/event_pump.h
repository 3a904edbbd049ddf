#pragma once
// The one event loop of the GUI thread. Sockets (level-triggered poll), timers on
// deadlines and a queue of posted events. One pass dispatches everything that is ready,
// including what gets posted during the pass, so a transfer never moves one piece per pass.
// Handlers never let an exception out: whatever they raise is dropped here.
#include "platform/time_source.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class EventPump {
public:
    using SocketHandler = std::function<void(short revents)>;
    using Callback = std::function<void()>;
    using Id = std::uint64_t;

    explicit EventPump(TimeSource& time);
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    // The pump of the process: real time unless a test installed another.
    static EventPump& instance();
    static void install(EventPump* pump);

    TimeSource& time() { return time_; }

    [[nodiscard]] Id watchSocket(int fd, short events, SocketHandler handler);
    void setSocketEvents(Id id, short events);
    void unwatchSocket(Id id);

    // A repeating timer; the first tick comes one interval from now.
    [[nodiscard]] Id startTimer(Millis interval, Callback callback);
    void stopTimer(Id id);

    // Safe from any thread; runs on the pump's thread during a pass.
    void post(Callback callback);

    // Runs after every pass: the Qt back end hands its own events over here.
    void setAfterPass(Callback hook) { afterPass_ = std::move(hook); }

    // One pass of message processing: dispatches everything ready, waits for nothing.
    void processPass();
    // Waits at most `limit` for anything to become ready, then runs one pass.
    void waitPass(Millis limit);
    // Runs passes until quit() or terminate().
    void run();
    void quit() { quitRequested_ = true; }

    // The application is ending: every blocking wait gives up.
    void terminate() { terminated_ = true; quitRequested_ = true; }
    bool terminated() const { return terminated_; }

    // Time until the next timer is due, capped at `limit`.
    Millis timeToNextTimer(Millis limit) const;

private:
    struct SocketWatch { int fd; short events; SocketHandler handler; };
    struct TimerEntry { Millis interval; Clock::time_point due; Callback callback; };

    void pollSockets();
    void runDueTimers();
    void runPosted();
    static void guarded(const Callback& callback);

    TimeSource& time_;
    Id nextId_ = 1;
    std::map<Id, SocketWatch> sockets_;
    std::map<Id, TimerEntry> timers_;
    std::mutex postedMutex_;
    std::vector<Callback> posted_;
    int wakeFd_ = -1;
    // Set after every write to wakeFd_, so a pass reads it only when something was posted.
    std::atomic<bool> wakePending_{false};
    Callback afterPass_;
    bool quitRequested_ = false;
    bool terminated_ = false;
};

}  // namespace platform
