/*
 * Checks how the runner reads its command line: single parameters are classed as switches, and a
 * whole line is split into script path, script parameters and a combined set of switches.
 */
#include "runner/run/program_arguments.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

TEST(ClassifySwitch, ComparesTheWholeParameterInAnyCase) {
    struct Row { const char* parameter; TRunnerSwitch expected; };
    for (auto row : std::vector<Row>{{"/hide", rswHide}, {"/HIDE", rswHide}, {"/Hide", rswHide},
                                     {"/min", rswMin}, {"/MIN", rswMin}, {"/hidden", rswNone},
                                     {"hide", rswNone}, {"", rswNone}, {" /hide", rswNone}}) {
        EXPECT_EQ(ClassifySwitch(row.parameter), row.expected) << row.parameter;
    }
}

TEST(TRunnerCommandLine, SwitchesStandAnywhereAndAreNeverScriptParameters) {
    TRunnerCommandLine line({"job.ftp", "a", "/MIN", "b", "/Hide", "c"});
    EXPECT_EQ(line.scriptPath(), "job.ftp");
    EXPECT_EQ(line.scriptParameters(), (std::vector<std::string>{"a", "b", "c"}));
    // The switches are bits joined with |, so their order on the line does not matter.
    EXPECT_EQ(line.readSwitches(), rswHide | rswMin);
    EXPECT_TRUE(line.hidden());
}

TEST(TRunnerCommandLine, TheScriptPathIsAlwaysParameterOne) {
    // Parameter one has two roles here: "/hide" is taken as the script path and still counts as a
    // switch, which leaves "job.ftp" as a script parameter.
    TRunnerCommandLine switchFirst({"/hide", "job.ftp"});
    EXPECT_EQ(switchFirst.scriptPath(), "/hide");
    EXPECT_TRUE(switchFirst.hidden());
    EXPECT_EQ(switchFirst.scriptParameters(), std::vector<std::string>{"job.ftp"});

    TRunnerCommandLine none;
    EXPECT_EQ(none.scriptPath(), "");
    EXPECT_FALSE(none.hidden());
}

}  // namespace
}  // namespace runner
