#pragma once
// Which Qt platform the runner starts with, chosen before Qt starts: Qt ends the process when
// its platform cannot open the display ("could not connect to display"), and a run from cron,
// sudo or a closed ssh session often names a display that is not there. Such a run goes on
// without windows.
#include <string>

namespace runner {

struct DisplayChoice {
    std::string platform;  // the Qt platform to start with; empty: run without windows
    std::string note;      // the one line for standard error, or empty
};

// QT_QPA_PLATFORM when set and its display opens (xcb and wayland need one), else the X11 display of DISPLAY when it accepts a connection, else
// the Wayland display of WAYLAND_DISPLAY when its socket does and Qt has a Wayland platform.
DisplayChoice ChooseDisplay(bool hidden);

}  // namespace runner
