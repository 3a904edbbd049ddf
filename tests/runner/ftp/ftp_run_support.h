#pragma once
// Runs of `halcrest /hide` on a script written by the test, with the log made comparable:
// dates, PORT addresses and listing byte counts masked.
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace ftprun {

using Lines = std::vector<std::string>;

inline std::string Masked(const std::string& line) {
    static const std::regex port(R"(^   ---> PORT \d+,\d+,\d+,\d+,\d+,\d+$)");
    static const std::regex received(R"(^   ---> Received \d+ Bytes$)");
    std::string masked = fixtures::MaskDates(line);
    if (std::regex_match(masked, port)) return "   ---> PORT <address>";
    if (std::regex_match(masked, received)) return "   ---> Received <n> Bytes";
    return masked;
}

// The start line and an empty line, the parts, then the end lines.
inline Lines Framed(std::initializer_list<Lines> parts) {
    Lines all{"**** <now>: Start script job.ftp ** (V:3.20) **", ""};
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    all.insert(all.end(), {"", "**** <now>: End script job.ftp ****", ""});
    return all;
}

class ScriptRun {
public:
    // Runs job.ftp with the script; `secret` must appear in no log line. The exit status must
    // be the one its log calls for, unless the test cancels the run with a signal.
    Lines run(const std::string& script, const std::string& secret = {}) {
        work_.write("job.ftp", script);
        auto result = fixtures::RunHalcrest({"job.ftp", "/hide"}, work_.path(), work_.path() / "job.History.txt");
        EXPECT_EQ(result.exitCode, cancelSignal_ ? 128 + cancelSignal_ : fixtures::ExitStatusShownBy(result.log))
            << result.standardError;
        EXPECT_TRUE(result.logExists) << result.standardError;
        Lines log;
        for (const auto& line : result.log) {
            if (!secret.empty()) {
                EXPECT_EQ(line.find(secret), std::string::npos) << "a secret shows in: " << line;
            }
            log.push_back(Masked(line));
        }
        return log;
    }
    const std::filesystem::path& folder() const { return work_.path(); }
    // The test will send this signal to the runs.
    void cancelledBy(int signal) { cancelSignal_ = signal; }

private:
    fixtures::TempFolder work_{"halcrest-ftp-run"};
    int cancelSignal_ = 0;
};

}  // namespace ftprun
