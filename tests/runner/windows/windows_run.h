#pragma once
// Runs script lines in a runner over a hand-moved clock: every pass of the pump moves the clock
// by one tick, so waits end without real time passing.
#include "fixtures/temp_folder.h"
#include "runner/commands/interpreter.h"
#include "runner/run/script_runner.h"
#include "windows_view.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace runner {

class WindowsRun {
public:
    explicit WindowsRun(platform::Millis tick = platform::Millis(250)) : tick_(tick) {
        // Always readable, so every pass runs the handler once and never waits.
        eventFd_ = eventfd(1, EFD_CLOEXEC);
        clockWatch_ = pump.watchSocket(eventFd_, POLLIN, [this](short) {
            time.advance(tick_);
            if (onTick) onTick();
        });
        runner.Starta.setEnabled(false);
        runner.Log.LogPath = (folder.path() / "job.History.txt").string();
    }
    ~WindowsRun() {
        pump.unwatchSocket(clockWatch_);
        close(eventFd_);
    }

    // Runs the lines; the log view's lines from the first script line on.
    std::vector<std::string> run(const std::vector<std::string>& lines) {
        runner.ExecuteScript(lines);
        return view.lines;
    }
    std::string variable(const std::string& name) const { return runner.Variables.GetTextVariable(name); }
    // The value as stored, untrimmed.
    std::string storedVariable(const std::string& name) const {
        for (const auto& entry : runner.Variables.TextVariables())
            if (entry.name == name) return entry.value;
        return "<none>";
    }

    fixtures::TempFolder folder{"halcrest-windows"};
    platform::ManualTime time;
    platform::EventPump pump{time};
    WindowsView view;
    ScriptRunner runner{TRunnerCommandLine({(folder.path() / "job.ftp").string()}), view, RunScriptLines, pump};
    std::function<void()> onTick;

private:
    platform::Millis tick_;
    int eventFd_ = -1;
    platform::EventPump::Id clockWatch_ = 0;
};

}  // namespace runner
