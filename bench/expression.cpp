// Expression throughput: what a LET line costs the runner (compile the text, run it, store the
// result), for the shapes scripts write, against the 10 microseconds per line that 100,000
// script lines per second leave for everything.
#include "runner/script/parser.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 200000;

}  // namespace

int main() {
    runner::TParser numbers;
    numbers.SetVariable("COUNT", 3);
    numbers.SetVariable("NUMREMOTEFILES", 12);
    const std::vector<std::string> lines = {
        "COUNT+1",
        "COUNT*2+1",
        "NUMREMOTEFILES DIV 2",
        "(COUNT+1)*(NUMREMOTEFILES-1)/2",
        "MAX(COUNT,10)-MIN(1,2)",
        "SQRT(ABS(COUNT-NUMREMOTEFILES))^2",
        "12345",
    };
    double sink = 0;
    std::printf("%-36s %12s %12s\n", "expression", "let ns", "value ns");
    for (const std::string& line : lines) {
        const std::string stripped = runner::TParser::StripBlanks(line);
        auto start = Clock::now();
        for (int i = 0; i < kRounds; ++i) {
            numbers.SetExpression(stripped);
            numbers.SetVariable("RESULT", numbers.Value());
        }
        const double let = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kRounds;
        start = Clock::now();
        for (int i = 0; i < kRounds; ++i) sink += numbers.Value();
        const double value = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kRounds;
        std::printf("%-36s %12.1f %12.1f\n", line.c_str(), let, value);
    }
    return sink == 42 ? 1 : 0;
}
