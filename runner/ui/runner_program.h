#pragma once
// The runner program's start, shared by halcrest and the redistributable engine stub: a window
// when a display is there, the headless back end otherwise. `prepare` runs on the new
// ScriptRunner before its run begins (the stub hands over the script lines it carries).
#include "platform/cancel_signals.h"
#include "platform/event_pump.h"
#include "runner/commands/interpreter.h"
#include "runner/run/run_wait.h"
#include "runner/run/script_runner.h"
#include "runner/ui/headless/headless_view.h"

#ifdef HALCREST_WITH_QT
#include "runner/ui/qt/runner_window.h"

#include <QApplication>
#endif

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace runner {

using PrepareRunner = std::function<void(ScriptRunner&)>;

inline bool DisplayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

inline int RunHeadless(const TRunnerCommandLine& commandLine, const PrepareRunner& prepare) {
    auto& pump = platform::EventPump::instance();
    HeadlessRunnerView view(pump);
    ScriptRunner scriptRunner(commandLine, view, RunScriptLines, pump);
    if (prepare) prepare(scriptRunner);
    pump.run();
    return scriptRunner.ExitStatus();
}

#ifdef HALCREST_WITH_QT
inline int RunWithWindow(int argc, char** argv, const TRunnerCommandLine& commandLine,
                         const PrepareRunner& prepare) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("FTP Scripts vorlane...");
    auto& pump = platform::EventPump::instance();
    pump.setAfterPass([] { QCoreApplication::processEvents(); });
    QtRunnerWindow window(pump);
    ScriptRunner scriptRunner(commandLine, window, RunScriptLines, pump);
    if (prepare) prepare(scriptRunner);
    window.onCancel([&] { scriptRunner.Cancel(); });
    window.onCloseQuery([&] { scriptRunner.CloseRequested(); });
    window.endWaitsWhen([&] { return WaitInterrupted(scriptRunner.State, pump); });
    if (!commandLine.hidden()) window.show();
    pump.run();
    return scriptRunner.ExitStatus();
}
#endif

inline int RunRunnerProgram(int argc, char** argv, const TRunnerCommandLine& commandLine,
                            const PrepareRunner& prepare = {}) {
    platform::InstallCancelSignals();
    const bool display = DisplayAvailable();
#ifdef HALCREST_WITH_QT
    if (display) return RunWithWindow(argc, argv, commandLine, prepare);
#else
    (void)argc;
    (void)argv;
#endif
    if (!display && !commandLine.hidden())
        std::fprintf(stderr, "halcrest: no display; running without a window\n");
    return RunHeadless(commandLine, prepare);
}

}  // namespace runner
