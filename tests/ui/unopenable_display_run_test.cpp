// The built halcrest under a display that cannot be opened (a DISPLAY or WAYLAND_DISPLAY that a
// crontab line, sudo or a closed ssh session left behind): the script runs without windows,
// with one line on standard error, instead of Qt ending the process.
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

const char kNoX11Server[] = "DISPLAY=:77";
const char kNoWaylandSocket[] = "WAYLAND_DISPLAY=halcrest-test-no-such-wayland";

struct DisplayRow {
    const char* rule;
    Lines environment;  // "<work>" stands for the run's folder
    Lines switches;
    const char* note;   // the whole of standard error
};

// Nothing may serve display :77 on this machine, or the rows below test nothing.
bool X11Display77IsServed() {
    std::ifstream unixSockets("/proc/net/unix");
    const std::string table((std::istreambuf_iterator<char>(unixSockets)), std::istreambuf_iterator<char>());
    return table.find("/tmp/.X11-unix/X77") != std::string::npos || std::filesystem::exists("/tmp/.X11-unix/X77");
}

class UnopenableDisplay : public ::testing::TestWithParam<DisplayRow> {};

TEST_P(UnopenableDisplay, RunsWithoutWindowsAndSaysSoOnce) {
    ASSERT_FALSE(X11Display77IsServed());
    const DisplayRow& row = GetParam();
    fixtures::TempFolder work("halcrest-display");
    const std::string folder = work.path().string();
    auto inFolder = [&](std::string text) {
        for (std::size_t at; (at = text.find("<work>")) != std::string::npos;) text.replace(at, 6, folder);
        return text;
    };
    work.write("job.ftp", "HOST=a\r\n");
    Lines environment;
    for (const auto& entry : row.environment) environment.push_back(inFolder(entry));
    Lines arguments{"job.ftp"};
    arguments.insert(arguments.end(), row.switches.begin(), row.switches.end());
    auto result = fixtures::RunHalcrest(arguments, work.path(), work.path() / "job.History.txt", 60, environment);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardError, inFolder(row.note));
    EXPECT_EQ(fixtures::MaskDates(result.log),
              (Lines{"**** <now>: Start script job.ftp ** (V:3.20) **", "", " HOST=a", "",
                     "**** <now>: End script job.ftp ****", ""}));
}

const DisplayRow kDisplayRows[] = {
    {"X11DisplayNobodyServes", {kNoX11Server}, {}, "halcrest: cannot open display \":77\"; running without a window\n"},
    {"X11DisplayNobodyServesHidden", {kNoX11Server}, {"/hide"},
     "halcrest: cannot open display \":77\"; running without a window\n"},
    {"WaylandSocketNotThere", {kNoWaylandSocket}, {},
     "halcrest: cannot open display \"halcrest-test-no-such-wayland\"; running without a window\n"},
    {"WaylandSocketPathNotThereHidden", {"WAYLAND_DISPLAY=<work>/wayland-0"}, {"/hide"},
     "halcrest: cannot open display \"<work>/wayland-0\"; running without a window\n"},
    {"BothNamedNeitherThere", {kNoX11Server, kNoWaylandSocket}, {"/hide"},
     "halcrest: cannot open display \":77\" or \"halcrest-test-no-such-wayland\"; running without a window\n"},
    {"QtAskedForX11WithoutIt", {kNoX11Server, "QT_QPA_PLATFORM=xcb"}, {},
     "halcrest: cannot open display \":77\"; running without a window\n"},
    {"QtAskedForX11WithNoDisplayNamed", {"QT_QPA_PLATFORM=xcb"}, {}, "halcrest: no display; running without a window\n"},
    {"QtAskedForEitherNeitherThere", {kNoX11Server, kNoWaylandSocket, "QT_QPA_PLATFORM=wayland;xcb:nograb"}, {"/hide"},
     "halcrest: cannot open display \":77\" or \"halcrest-test-no-such-wayland\"; running without a window\n"},
};

INSTANTIATE_TEST_SUITE_P(Rows, UnopenableDisplay, ::testing::ValuesIn(kDisplayRows),
                         [](const auto& info) { return std::string(info.param.rule); });

// The platform Qt is asked for by name is taken as it is: the tests' offscreen one too.
TEST(UnopenableDisplayRun, AQtPlatformAskedForByNameStillGetsTheWindow) {
    fixtures::TempFolder work("halcrest-display");
    work.write("job.ftp", "HOST=a\r\n");
    auto result = fixtures::RunHalcrest({"job.ftp"}, work.path(), work.path() / "job.History.txt", 60,
                                        {kNoX11Server, "QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardError.find("running without a window"), std::string::npos) << result.standardError;
    EXPECT_TRUE(result.logExists);
}

}  // namespace
