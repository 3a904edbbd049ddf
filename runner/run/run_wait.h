#pragma once
// Waits inside a command: short slices on the event pump, so the process sleeps while it waits
// and the run stays responsive.
#include "platform/event_pump.h"
#include "platform/time_source.h"

namespace runner {

struct RunState;

inline constexpr platform::Millis kWaitSlice{75};
// How long the logout after a cancelled run waits for the server.
inline constexpr platform::Millis kCancelledLogout{2000};

// A wait gives up when the run is cancelled (Cancel, SIGINT or SIGTERM) or the application ends.
bool WaitInterrupted(const RunState& state, platform::EventPump& pump);

// Runs the pump until `fd` is ready for `events` (only one slice when `fd` is below 0) or the
// wait is interrupted; a cancel signal wakes it at once. False when interrupted.
bool WaitReady(const RunState& state, platform::EventPump& pump, int fd, short events);

}  // namespace runner
