#pragma once
// A hidden message window: messages posted to it wait in the event pump's queue, addressed by
// the window's id, and are dropped when the window is gone by the time they are dispatched.
#include "platform/event_pump.h"

#include <cstdint>
#include <functional>

namespace ftpclient {

class TMessageWindow {
public:
    using Handler = std::function<void(int message, std::intptr_t wParam, std::intptr_t lParam)>;

    explicit TMessageWindow(platform::EventPump& pump = platform::EventPump::instance());
    ~TMessageWindow();
    TMessageWindow(const TMessageWindow&) = delete;
    TMessageWindow& operator=(const TMessageWindow&) = delete;

    void SetHandler(Handler handler) { handler_ = std::move(handler); }
    // Queues the message; it is handled in a later pass of the pump, never inside this call.
    void Post(int message, std::intptr_t wParam = 0, std::intptr_t lParam = 0);

    [[nodiscard]] platform::EventPump& Pump() const { return pump_; }

private:
    static void Dispatch(std::uint64_t id, int message, std::intptr_t wParam, std::intptr_t lParam);

    platform::EventPump& pump_;
    std::uint64_t id_;
    Handler handler_;
};

}  // namespace ftpclient
