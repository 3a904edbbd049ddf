// CONNECT, "hostavailable" and a server-to-server copy against a resolver that never answers,
// over a hand-moved clock: every lookup ends at the connection time-out.
#include "../windows/windows_run.h"
#include "fixtures/silent_resolver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace runner {
namespace {

using Lines = std::vector<std::string>;

// Compares whole lines, so the leading blank of an echoed command and the arrow of a message are
// part of what a test must spell.
bool Holds(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A wait that ignores the time-out is ended by Cancel after a simulated minute, so it fails
// the test instead of hanging it.
void CancelAfterAMinute(WindowsRun& run) {
    // The start is captured by value and the run by reference; the hook is kept in that same run,
    // so the reference holds as long as the hook does. Both times come from the simulated clock.
    const auto start = run.time.now();
    run.onTick = [&run, start] {
        if (run.time.now() - start > std::chrono::minutes(1)) run.runner.State.CancelRequested = true;
    };
}

struct LookupRow {
    const char* rule;
    Lines settings;
};

TEST(ConnectLookup, EveryLookupOfConnectEndsAtTheTimeOut) {
    // The second row gives the host as a numeric address, so the proxy's name is the one left to
    // look up.
    const std::vector<LookupRow> rows{
        {"the host's name", {"HOST=never.answers.test"}},
        {"a proxy's name", {"HOST=127.0.0.1", "PROXY=never.answers.test"}},
    };
    fixtures::SilentResolver silent;
    for (const auto& row : rows) {
        WindowsRun run;
        CancelAfterAMinute(run);
        Lines lines = row.settings;
        // LET reads the outcome right after CONNECT, and PROXYUSER has no body and is just echoed,
        // so the log line shows the value: False after a failed connect.
        lines.insert(lines.end(), {"TIMEOUT=3", "CONNECT", "LET OK = success", "PROXYUSER=%%OK%%"});
        const auto start = run.time.now();
        const Lines log = run.run(lines);
        EXPECT_TRUE(Holds(log, "   ---> Unable to Connect. Message: Host Lookup Timed Out"))
            << row.rule << ": " << ::testing::PrintToString(log);
        EXPECT_TRUE(Holds(log, " PROXYUSER=False")) << row.rule;
        // This is the lower bound: TIMEOUT=3 means seconds, and a lookup that failed at once would
        // log the failure too early. The upper bound is the cancel after a minute.
        EXPECT_GE(run.time.now() - start, std::chrono::seconds(3)) << row.rule << ": it waited for the time-out";
    }
}

TEST(ConnectLookup, AHostWhoseLookupNeverAnswersIsNotAvailable) {
    fixtures::SilentResolver silent;
    WindowsRun run;
    CancelAfterAMinute(run);
    // Both branches echo a line, so the log shows which one was taken.
    const Lines log = run.run({"HOST=never.answers.test", "TIMEOUT=2", "IF hostavailable", "PROXYUSER=found", "ELSE",
                               "PROXYUSER=not found", "ENDIF"});
    EXPECT_TRUE(Holds(log, " PROXYUSER=not found")) << ::testing::PrintToString(log);
}

TEST(ConnectLookup, ACopyWhoseSourceLookupNeverAnswersEndsAtTheTimeOut) {
    fixtures::SilentResolver silent;
    WindowsRun run;
    CancelAfterAMinute(run);
    // The receiving host is a numeric address, so the time-out can be put down to the source's
    // name.
    const Lines log = run.run({"HOST=never.answers.test", "USER=anna", "PASSWORD=pw", "TIMEOUT=2", "RECVHOST=127.0.0.1",
                               "SENDSERVERTOSERVER a.txt", "LET OK = success", "PROXYUSER=%%OK%%"});
    EXPECT_TRUE(Holds(log, "Source : cannot resolve \"never.answers.test\" within 2 s, nothing copied"))
        << ::testing::PrintToString(log);
    EXPECT_TRUE(Holds(log, " PROXYUSER=False"));
}

}  // namespace
}  // namespace runner
