#pragma once
// Runs a dialog modally on the runner's event pump instead of a nested Qt loop, so the run's
// timers (the Enter timer of "MESSAGE ", the guard timer) and sockets keep being served.
#include "platform/event_pump.h"

class QDialog;

namespace runner {

// Shows the dialog modally and pumps until it closes or the application ends; its result.
int RunModal(QDialog& dialog, platform::EventPump& pump);

}  // namespace runner
