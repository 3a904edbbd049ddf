/*
 * Delivers posted messages through the pump by window id instead of by pointer. Each window enters
 * itself in a shared map and leaves it when destroyed; Dispatch looks the id up when the message's
 * turn comes.
 */
#include "ftpclient/async/message_window.h"

#include <unordered_map>

namespace ftpclient {

namespace {

// Only the pump's thread creates, destroys and dispatches windows.
std::unordered_map<std::uint64_t, TMessageWindow*>& Windows() {
    static std::unordered_map<std::uint64_t, TMessageWindow*> windows;
    return windows;
}

std::uint64_t NextWindowId() {
    static std::uint64_t next = 1;
    // Ids are not reused, so a late message cannot reach a newer window.
    return next++;
}

}  // namespace

TMessageWindow::TMessageWindow(platform::EventPump& pump) : pump_(pump), id_(NextWindowId()) {
    Windows()[id_] = this;
}

TMessageWindow::~TMessageWindow() { Windows().erase(id_); }

void TMessageWindow::Post(int message, std::intptr_t wParam, std::intptr_t lParam) {
    pump_.post([id = id_, message, wParam, lParam] { Dispatch(id, message, wParam, lParam); });
}

void TMessageWindow::Dispatch(std::uint64_t id, int message, std::intptr_t wParam, std::intptr_t lParam) {
    auto it = Windows().find(id);
    if (it == Windows().end() || !it->second->handler_) return;
    // A copy, because the handler may replace itself or destroy the window while it runs.
    Handler handler = it->second->handler_;
    handler(message, wParam, lParam);
}

}  // namespace ftpclient
