// Interpreter throughput: a LET/IF/GOTO loop run by the real runner without a window, logging
// every echoed line to a file on local disk. Reports script lines per second.
#include "runner/script_runner.h"
#include "runner/ui/headless/headless_view.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Each pass runs four lines: LET, IF, GOTO and the label.
std::string LoopScript(int passes) {
    return "NUMVARIABLE I\r\n"
           "LET I=0\r\n"
           ":loop\r\n"
           "LET I=I+1\r\n"
           "IF %%I%% < " + std::to_string(passes) + "\r\n"
           "GOTO loop\r\n"
           "ENDIF\r\n";
}

}  // namespace

int main(int argc, char** argv) {
    const int passes = argc > 1 ? std::atoi(argv[1]) : 100000;
    char pattern[] = "/tmp/halcrest-bench-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    const auto script = folder / "loop.ftp";
    std::ofstream(script, std::ios::binary) << LoopScript(passes);

    platform::EventPump& pump = platform::EventPump::instance();
    runner::HeadlessRunnerView view(pump);
    runner::ScriptRunner scriptRunner(runner::TRunnerCommandLine({script.string(), "/hide"}), view, pump);
    scriptRunner.Starta.setEnabled(false);

    const auto start = Clock::now();
    scriptRunner.StartaTimer();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    const double lines = 4.0 * passes + 5;
    const auto logSize = std::filesystem::file_size(folder / "loop.History.txt");
    std::printf("passes %d, script lines run %.0f, %.3f s, %.0f lines per second, log %ju bytes\n", passes,
                lines, seconds, lines / seconds, static_cast<std::uintmax_t>(logSize));
    std::filesystem::remove_all(folder);
    return 0;
}
