#pragma once
// What the editor's benchmarks share: a clock, services that answer without a window, and the
// report of a measured command beside the plain load of the same text at two sizes.
#include "editor/ui/editor_services.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace editorbench {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 3;

inline double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

inline editor::EditorServices Quiet() {
    editor::EditorServices s;
    s.confirm = [](QWidget*, const QString&) { return false; };
    s.confirmOrCancel = s.confirm;
    s.information = [](QWidget*, const QString&) {};
    s.error = [](QWidget*, const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    s.chooseSaveAsPath = [](QWidget*, const QString&) { return std::optional<QString>(); };
    s.openUrl = [](const QUrl&) { return true; };
    s.openDocument = [](const QUrl&, std::function<void()>) {};
    s.openFile = [](const std::string&) { return true; };
    s.startProgram = [](const std::string&, const std::vector<std::string>&) { return true; };
    s.phoneBookEntries = [] { return std::vector<std::string>(); };
    return s;
}

// The best of some rounds, in seconds.
struct Figures {
    double plain = 1e9;
    double measured = 1e9;
};

// Runs `measure` at the two sizes of the command line ([small-lines] [big-lines], default
// 5000 50000) on Qt's offscreen platform and prints one row per size, the ratio at the big size
// and how the time grows per doubling of the lines (2.0 when linear). `what` names the measured
// command ("open+colour").
template <typename Measure>
int Run(int argc, char** argv, const char* what, Measure measure) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int small = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int big = argc > 2 ? std::atoi(argv[2]) : 50000;
    std::printf("%-8s %12s %14s %8s\n", "lines", "plain load s", (std::string(what) + " s").c_str(), "ratio");
    const Figures a = measure(small);
    std::printf("%-8d %12.3f %14.3f %8.2f\n", small, a.plain, a.measured, a.measured / a.plain);
    const Figures b = measure(big);
    std::printf("%-8d %12.3f %14.3f %8.2f\n", big, b.plain, b.measured, b.measured / b.plain);
    const double doublings = std::log2(static_cast<double>(big) / small);
    std::printf("ratio %s / plain load, %d lines: %.2f\n", what, big, b.measured / b.plain);
    std::printf("%s per doubling: %.2f\n", what, std::pow(b.measured / a.measured, 1.0 / doublings));
    return 0;
}

}  // namespace editorbench
