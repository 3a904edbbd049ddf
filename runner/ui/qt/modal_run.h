#pragma once
// Runs a dialog modally on the runner's event pump instead of a nested Qt loop, so the run's
// timers (the Enter timer of "MESSAGE ", the guard timer) and sockets keep being served.
#include "platform/event_pump.h"

#include <functional>

class QDialog;

namespace runner {

// True once the run's waits must end (Cancel, SIGINT or SIGTERM, the application ending).
using WaitsInterrupted = std::function<bool()>;
// How a window shows one of its own dialogs modally; the dialog's result.
using ModalRun = std::function<int(QDialog&)>;

// Shows the dialog modally and pumps until it closes or the waits are interrupted; then it
// closes as its Cancel button would. Its result.
int RunModal(QDialog& dialog, platform::EventPump& pump, const WaitsInterrupted& interrupted);

}  // namespace runner
