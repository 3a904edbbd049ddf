// The exit status of each way a run can end; a cancel signal outranks everything else.
#include "runner/run/run_status.h"

#include <gtest/gtest.h>

#include <csignal>

namespace runner {
namespace {

// Hand-made outcomes go through ExitStatusOf without a program being started. A signal gives 128
// plus its number, so SIGTERM, 15, becomes 143 and SIGINT, 2, becomes 130. Without one, 0 needs
// the end line and no error path, and a command line without a script gives 2.
struct OutcomeRow {
    const char* rule;
    RunOutcome outcome;
    int status;
};

TEST(RunStatus, EachOutcomeHasItsStatus) {
    // Fields left out keep RunOutcome's defaults, so {} is a run that never reached its end line.
    const std::vector<OutcomeRow> rows{
        {"the end line after the last line", {.reachedEndLine = true}, 0},
        {"the end line after the error path", {.reachedEndLine = true, .errorPath = true}, 1},
        {"the error path of a command line without a script",
         {.reachedEndLine = true, .errorPath = true, .scriptNamed = false}, 2},
        {"halted by the guard after the error path", {.errorPath = true}, 1},
        {"halted by the guard before any end", {}, 1},
        {"SIGTERM", {.reachedEndLine = true, .cancelSignal = SIGTERM}, 143},
        {"SIGINT", {.reachedEndLine = true, .cancelSignal = SIGINT}, 130},
        {"SIGTERM that failed a command into the error path",
         {.reachedEndLine = true, .errorPath = true, .cancelSignal = SIGTERM}, 143},
        {"SIGTERM, then the guard", {.errorPath = true, .cancelSignal = SIGTERM}, 143},
    };
    for (const auto& row : rows) EXPECT_EQ(ExitStatusOf(row.outcome), row.status) << row.rule;
}

}  // namespace
}  // namespace runner
