// halcrest SCRIPT [params...] [/hide] [/min]: runs one script, then closes.
#include "platform/cancel_signals.h"
#include "platform/event_pump.h"
#include "runner/script_runner.h"
#include "runner/ui/headless/headless_view.h"

#ifdef HALCREST_WITH_QT
#include "runner/ui/qt/runner_window.h"

#include <QApplication>
#endif

#include <cstdio>
#include <cstdlib>

namespace {

bool DisplayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

int RunHeadless(const runner::TRunnerCommandLine& commandLine) {
    auto& pump = platform::EventPump::instance();
    runner::HeadlessRunnerView view(pump);
    runner::ScriptRunner scriptRunner(commandLine, view, pump);
    pump.run();
    return 0;
}

#ifdef HALCREST_WITH_QT
int RunWithWindow(int argc, char** argv, const runner::TRunnerCommandLine& commandLine) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("FTP Scripts vorlane...");
    auto& pump = platform::EventPump::instance();
    pump.setAfterPass([] { QCoreApplication::processEvents(); });
    runner::QtRunnerWindow window(pump);
    runner::ScriptRunner scriptRunner(commandLine, window, pump);
    window.onCancel([&] { scriptRunner.Button1Click(); });
    window.onCloseQuery([&] { scriptRunner.FormCloseQuery(); });
    if (!commandLine.hidden()) window.show();
    pump.run();
    return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> parameters(argv + 1, argv + argc);
    runner::TRunnerCommandLine commandLine(parameters);
    platform::InstallCancelSignals();

    const bool display = DisplayAvailable();
#ifdef HALCREST_WITH_QT
    if (display) return RunWithWindow(argc, argv, commandLine);
#endif
    if (!display && !commandLine.hidden())
        std::fprintf(stderr, "halcrest: no display; running without a window\n");
    return RunHeadless(commandLine);
}
