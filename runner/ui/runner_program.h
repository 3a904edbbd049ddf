#pragma once
// The runner program's start, shared by halcrest and the redistributable engine stub: a window
// when a display opens, the headless back end otherwise. `prepare` runs on the new
// ScriptRunner before its run begins (the stub hands over the script lines it carries).
#include "platform/cancel_signals.h"
#include "platform/event_pump.h"
#include "runner/commands/interpreter.h"
#include "runner/run/run_wait.h"
#include "runner/run/script_runner.h"
#include "runner/ui/headless/headless_view.h"

#ifdef HALCREST_WITH_QT
#include "runner/ui/qt/display_choice.h"
#include "runner/ui/qt/runner_window.h"

#include <QApplication>
#endif

#include <cstdio>
#include <functional>
#include <string>

namespace runner {

using PrepareRunner = std::function<void(ScriptRunner&)>;

inline int RunHeadless(const TRunnerCommandLine& commandLine, const PrepareRunner& prepare) {
    auto& pump = platform::EventPump::instance();
    HeadlessRunnerView view(pump);
    ScriptRunner scriptRunner(commandLine, view, RunScriptLines, pump);
    if (prepare) prepare(scriptRunner);
    pump.run();
    return scriptRunner.ExitStatus();
}

#ifdef HALCREST_WITH_QT
// Qt is given the chosen platform and none of the script's parameters: "-display" or
// "-platform" among them would steer it past that choice.
inline int RunWithWindow(const char* programName, const std::string& platformName,
                         const TRunnerCommandLine& commandLine, const PrepareRunner& prepare) {
    std::string name = programName, option = "-platform", plugin = platformName;
    char* arguments[] = {name.data(), option.data(), plugin.data(), nullptr};
    int argumentCount = 3;
    QApplication application(argumentCount, arguments);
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

inline int RunRunnerProgram(const char* programName, const TRunnerCommandLine& commandLine,
                            const PrepareRunner& prepare = {}) {
    platform::InstallCancelSignals();
#ifdef HALCREST_WITH_QT
    const DisplayChoice display = ChooseDisplay(commandLine.hidden());
    if (!display.platform.empty()) return RunWithWindow(programName, display.platform, commandLine, prepare);
    if (!display.note.empty()) std::fprintf(stderr, "%s\n", display.note.c_str());
#else
    (void)programName;
    if (!commandLine.hidden()) std::fprintf(stderr, "halcrest: no display; running without a window\n");
#endif
    return RunHeadless(commandLine, prepare);
}

}  // namespace runner
