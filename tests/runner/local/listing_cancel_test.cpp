// Cancel and SIGTERM while a long "LOCAL-LIST" stores its entries: the store stops at its next
// slice, the summary tells what was stored, and the run stops before its next line.
#include "fixtures/temp_folder.h"
#include "platform/cancel_signals.h"
#include "platform/time_source.h"
#include "runner/commands/interpreter.h"
#include "runner/ftp/recording_view.h"
#include "runner/run/script_runner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <functional>

namespace runner {
namespace {

using Lines = std::vector<std::string>;

constexpr int kFiles = 10000;

// Runs a listing of kFiles files and a line after it; what the run logged.
Lines InterruptedListing(const std::function<void(ScriptRunner&, platform::EventPump&)>& interrupt) {
    fixtures::TempFolder folder{"halcrest-listing-cancel"};
    std::filesystem::create_directory(folder.path() / "many");
    for (int i = 0; i < kFiles; ++i) std::ofstream(folder.path() / "many" / ("f" + std::to_string(i)));
    platform::SystemTime time;
    platform::EventPump pump{time};
    RecordingView view;
    ScriptRunner runner{TRunnerCommandLine({(folder.path() / "job.ftp").string()}), view, RunScriptLines, pump};
    runner.Starta.setEnabled(false);
    runner.Log.LogPath = (folder.path() / "job.History.txt").string();
    view.onLine = [&](const std::string& line) {
        if (line.rfind("   ---> Reading local filelist", 0) == 0) interrupt(runner, pump);
    };
    runner.ExecuteScript({"LOCAL-LIST " + (folder.path() / "many").string() + "/*", "LET after=ran"});
    EXPECT_TRUE(runner.State.CancelRequested);
    EXPECT_EQ(runner.Variables.GetTextVariable("after"), "");
    return view.lines;
}

// The summary's file count, or -1.
long StoredFiles(const Lines& lines) {
    for (const auto& line : lines) {
        long files = -1;
        if (std::sscanf(line.c_str(), "   ---> Local filelist contains %ld files", &files) == 1) return files;
    }
    return -1;
}

TEST(ListingCancel, TheCancelButtonEndsTheStore) {
    const Lines lines = InterruptedListing(
        [](ScriptRunner& runner, platform::EventPump& pump) { pump.post([&runner] { runner.State.CancelRequested = true; }); });
    const long stored = StoredFiles(lines);
    EXPECT_GE(stored, 0) << ::testing::PrintToString(lines);
    EXPECT_LT(stored, kFiles);
    EXPECT_EQ(lines.back().rfind("   ---> Local filelist contains", 0), 0u) << "no line runs after it";
}

TEST(ListingCancel, SigtermEndsTheStore) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The signal's mark lasts for the process: the run happens in a child of its own.
    EXPECT_EXIT(
        {
            platform::InstallCancelSignals();
            const Lines lines = InterruptedListing([](ScriptRunner&, platform::EventPump&) { std::raise(SIGTERM); });
            const long stored = StoredFiles(lines);
            std::fprintf(stderr, "stored %ld of %d, last line: %s\n", stored, kFiles, lines.back().c_str());
            std::exit(stored >= 0 && stored < kFiles && !::testing::Test::HasFailure() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "stored [0-9]+ of 10000, last line:    ---> Local filelist contains");
}

}  // namespace
}  // namespace runner
