#pragma once
// The run's flags that the command bodies read and change.

namespace runner {

struct RunState {
    bool CancelRequested = false;
    bool RunFinished = false;
    bool QuietDisconnect = false;
    bool LastSuccess = true;
    bool ErrorDialogsOn = true;
    bool TransferDialogsOn = false;
    bool Dialled = false;
    bool HideFormByScript = false;  // a script hid the window and did not show it again
};

}  // namespace runner
