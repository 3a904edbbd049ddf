// Dial-up calls that do not answer, in whole runs with a stand-in nmcli on the PATH: SIGTERM ends
// the running call and no further dial-up call starts, a call that never answers is ended after
// its bound and fails its command, and a dial ended while the connection came up takes it down.
// No nmcli process is left when the run writes its end line.
#include "fixtures/fake_nmcli.h"
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using Lines = std::vector<std::string>;
using fixtures::FakeNmcli;

const std::string kActive = "-t -f NAME connection show --active";
const std::string kList = "-t -f NAME,TYPE connection show";
const std::string kUp = "--wait 90 connection up id Provider";
const std::string kDown = "connection down id Provider";

bool Holds(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Once the run's log holds its end line (the runner still runs for about two seconds then),
// notes which of the stand-in's processes still exist, as running or as unreaped zombies. A run
// that a signal ends exits right after that line, maybe before the watch looks again, so
// finish() takes one last look; a process left running is still there then.
class LeftoverWatch {
public:
    LeftoverWatch(const FakeNmcli& nmcli, std::filesystem::path log)
        : nmcli_(nmcli), log_(std::move(log)), thread_([this] {
              while (!stop_ && !look()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }) {}
    ~LeftoverWatch() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // The processes left at the end line; false when the log never got its end line.
    bool finish(std::vector<pid_t>& left) {
        stop_ = true;
        thread_.join();
        if (!seen_) look();
        left = left_;
        return seen_;
    }

private:
    bool look() {
        if (!std::filesystem::exists(log_)) return false;
        const Lines lines = fixtures::ReadLogLines(log_);
        if (std::none_of(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.find(": End script ") != std::string::npos; }))
            return false;
        for (pid_t pid : nmcli_.processes())
            if (std::filesystem::exists("/proc/" + std::to_string(pid))) left_.push_back(pid);
        seen_ = true;
        return true;
    }

    const FakeNmcli& nmcli_;
    const std::filesystem::path log_;
    std::atomic<bool> stop_{false};
    bool seen_ = false;
    std::vector<pid_t> left_;
    std::thread thread_;
};

struct HangRow {
    const char* name;
    const char* rule;
    std::string script;
    std::string slowCall, stuckCall;
    // When to send SIGTERM; empty: never.
    std::function<bool(const FakeNmcli&)> ready;
    Lines calls;
    Lines body;
    int exitCode;
    std::string stderrLine;
    Lines activeAfter;
};

std::function<bool(const FakeNmcli&)> Called(const std::string& call) {
    return [call](const FakeNmcli& nmcli) { return Holds(nmcli.calls(), call); };
}

const std::vector<HangRow> kRows{
    {"SigtermDuringASlowCall", "SIGTERM during a slow call ends it and starts no further call",
     "DIALENTRY=Provider\r\nDIAL silent\r\nPROXYUSER=after\r\n", kActive, "", Called(kActive), {kActive},
     {" DIALENTRY=Provider", " DIAL silent", "   ---> Dialup: Failed to call Provider"}, 143,
     "halcrest: dial-up: Cancelled", {}},
    {"SigtermWhileTheConnectionComesUp", "SIGTERM while the connection comes up takes it down again",
     "DIALENTRY=Provider\r\nDIAL silent\r\nPROXYUSER=after\r\n", kUp, "",
     [](const FakeNmcli& nmcli) { return !nmcli.active().empty(); }, {kActive, kList, kList, kUp, kDown},
     {" DIALENTRY=Provider", " DIAL silent", "   ---> Dialup: Failed to call Provider"}, 143,
     "halcrest: dial-up: Cancelled", {}},
    {"ACallThatNeverAnswers", "a call that never answers is ended after the connection time-out and fails the dial",
     "TIMEOUT=1\r\nDIALENTRY=Provider\r\nDIAL silent\r\nIF not success\r\nPROXYUSER=dial failed\r\nENDIF\r\n", "",
     kActive, nullptr, {kActive},
     {" TIMEOUT=1", " DIALENTRY=Provider", " DIAL silent", "   ---> Dialup: Failed to call Provider",
      " PROXYUSER=dial failed"},
     0, "halcrest: dial-up: nmcli " + kActive + " gave no answer within 1 s", {}},
    {"AHangUpThatNeverAnswers", "a hang-up that never answers is ended after the connection time-out and fails HANGUP",
     "TIMEOUT=1\r\nDIALENTRY=Provider\r\nDIAL silent\r\nHANGUP\r\nIF not success\r\nPROXYUSER=hangup failed\r\n"
     "ENDIF\r\n",
     "", kDown, nullptr, {kActive, kList, kList, kUp, kActive, kDown},
     {" TIMEOUT=1", " DIALENTRY=Provider", " DIAL silent", " HANGUP", "   ---> Hangup: Failed",
      " PROXYUSER=hangup failed"},
     0, "halcrest: dial-up: nmcli " + kDown + " gave no answer within 1 s", {"Provider"}},
    {"SigtermDuringAHangUpThatNeverAnswers", "SIGTERM during a hang-up that never answers ends it",
     "DIALENTRY=Provider\r\nDIAL silent\r\nHANGUP\r\nPROXYUSER=after\r\n", "", kDown, Called(kDown),
     {kActive, kList, kList, kUp, kActive, kDown},
     {" DIALENTRY=Provider", " DIAL silent", " HANGUP", "   ---> Hangup: Failed"}, 143,
     "halcrest: dial-up: Cancelled", {"Provider"}},
};

void PrintTo(const HangRow& row, std::ostream* out) { *out << row.rule; }

class DialupHangRun : public ::testing::TestWithParam<HangRow> {};

TEST_P(DialupHangRun, EndsTheCallAndLeavesNoProcess) {
    const HangRow& row = GetParam();
    FakeNmcli nmcli({{"Provider", "gsm", "dialer"}});
    nmcli.setDialSucceeds(true);
    if (!row.slowCall.empty()) nmcli.answerSlowly(row.slowCall, 20);
    if (!row.stuckCall.empty()) nmcli.neverAnswer(row.stuckCall);
    fixtures::ScopedPath path(nmcli.folder() + ":" + std::getenv("PATH"));
    fixtures::TempFolder work("halcrest-dialup-hang");
    work.write("dial.ftp", row.script);
    const auto log = work.path() / "dial.History.txt";
    LeftoverWatch leftovers(nmcli, log);
    const auto ready = [&] { return row.ready && row.ready(nmcli); };
    const auto result = fixtures::RunHalcrestSignalled({"dial.ftp", "/hide"}, work.path(), log, ready, SIGTERM);

    EXPECT_EQ(result.exitCode, row.exitCode) << row.rule << "\n" << result.standardError;
    const Lines masked = fixtures::MaskDates(result.log);
    ASSERT_GE(masked.size(), 5u) << row.rule;
    EXPECT_EQ(Lines(masked.begin() + 2, masked.end() - 3), row.body) << row.rule;
    EXPECT_EQ(masked[masked.size() - 2], "**** <now>: End script dial.ftp ****") << row.rule;
    EXPECT_EQ(nmcli.calls(), row.calls) << row.rule;
    EXPECT_NE(result.standardError.find(row.stderrLine + "\n"), std::string::npos)
        << row.rule << "\n" << result.standardError;
    EXPECT_EQ(nmcli.active(), row.activeAfter) << row.rule;
    std::vector<pid_t> left;
    EXPECT_TRUE(leftovers.finish(left)) << row.rule;
    EXPECT_TRUE(left.empty()) << row.rule << ": nmcli processes left: " << ::testing::PrintToString(left);
}

INSTANTIATE_TEST_SUITE_P(Calls, DialupHangRun, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<HangRow>& info) { return std::string(info.param.name); });

}  // namespace
