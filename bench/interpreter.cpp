// Per-line speed of the runner without a window, every echoed line logged to a file on local disk:
// - an echo script, side by side with its floor: the same lines opened, appended and closed by a
//   bare loop, which is what every logged line costs at least;
// - a LET/IF/GOTO loop;
// - with a halcrest path: whole processes on an empty script and on the echo script, so the
//   start timer and the close stand apart from the lines.
// Usage: bench_interpreter [lines] [passes] [halcrest]
#include "runner/commands/interpreter.h"
#include "runner/run/script_runner.h"
#include "runner/ui/headless/headless_view.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string EchoLine(int n) { return "PROXYUSER=user" + std::to_string(n); }

std::string EchoScript(int lines) {
    std::string text;
    for (int n = 0; n < lines; ++n) text += EchoLine(n) + "\r\n";
    return text;
}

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

fs::path WriteScript(const fs::path& folder, const std::string& name, const std::string& text) {
    const fs::path script = folder / name;
    std::ofstream(script, std::ios::binary) << text;
    return script;
}

// The run alone, from the header line to the end line: the start timer is left out.
double RunInProcess(const fs::path& script) {
    platform::EventPump& pump = platform::EventPump::instance();
    runner::HeadlessRunnerView view(pump);
    runner::ScriptRunner scriptRunner(runner::TRunnerCommandLine({script.string(), "/hide"}), view, runner::RunScriptLines, pump);
    scriptRunner.Starta.setEnabled(false);
    const auto start = Clock::now();
    scriptRunner.StartaTimer();
    return SecondsSince(start);
}

// What every logged line costs at least: the echo text opened, appended and closed.
double LogFloor(const fs::path& log, int lines) {
    const auto start = Clock::now();
    for (int n = 0; n < lines; ++n) {
        const std::string record = " " + EchoLine(n) + "\r\n";
        int fd = open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0 || write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size())) std::abort();
        close(fd);
    }
    return SecondsSince(start);
}

// A whole halcrest process, start to exit.
double RunProcess(const std::string& halcrest, const fs::path& script) {
    std::string program = halcrest, path = script.string(), hide = "/hide";
    char* argv[] = {program.data(), path.data(), hide.data(), nullptr};
    const auto start = Clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) std::abort();
    int status = 0;
    waitpid(pid, &status, 0);
    return SecondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
    const int lines = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int passes = argc > 2 ? std::atoi(argv[2]) : 100000;
    const std::string halcrest = argc > 3 ? argv[3] : "";
    char pattern[] = "/tmp/halcrest-bench-XXXXXX";
    const fs::path folder = mkdtemp(pattern);

    const auto echo = WriteScript(folder, "echo.ftp", EchoScript(lines));
    const double echoSeconds = RunInProcess(echo);
    const double floorSeconds = LogFloor(folder / "floor.txt", lines);
    std::printf("echo script: %d lines, %.3f s, %.0f lines per second\n", lines, echoSeconds, lines / echoSeconds);
    std::printf("open-append-close alone: %d lines, %.3f s, %.0f lines per second\n", lines, floorSeconds,
                lines / floorSeconds);
    std::printf("ratio echo script / open-append-close: %.2f\n", echoSeconds / floorSeconds);

    const auto loop = WriteScript(folder, "loop.ftp", LoopScript(passes));
    const double loopSeconds = RunInProcess(loop);
    const double loopLines = 4.0 * passes + 5;
    std::printf("loop script: %d passes, %.0f lines, %.3f s, %.0f lines per second\n", passes, loopLines, loopSeconds,
                loopLines / loopSeconds);

    if (!halcrest.empty()) {
        const double empty = RunProcess(halcrest, WriteScript(folder, "empty.ftp", ""));
        const double whole = RunProcess(halcrest, echo);
        std::printf("halcrest process, empty script (start timer 0.1 s, close 2 s): %.3f s\n", empty);
        std::printf("halcrest process, echo script: %.3f s, of which the lines %.3f s, %.0f lines per second\n", whole,
                    whole - empty, lines / (whole - empty));
    }
    fs::remove_all(folder);
    return 0;
}
