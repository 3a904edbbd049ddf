// Dial-up in whole runs of the built program, with a stand-in nmcli on the PATH: what is dialled
// and hung up, where the password goes, and what a machine without nmcli logs.
#include "fixtures/fake_nmcli.h"
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using Lines = std::vector<std::string>;

const std::vector<fixtures::FakeConnection> kConnections{{"Provider", "gsm", "dialer"}};

// The history file takes its name from the script, dial.ftp giving dial.History.txt, so the two
// names must change together.
fixtures::HalcrestResult RunDialScript(const fixtures::TempFolder& work, const std::string& script) {
    work.write("dial.ftp", script);
    return fixtures::RunHalcrest({"dial.ftp", "/hide"}, work.path(), work.path() / "dial.History.txt");
}

// Cuts the two opening and three closing lines off the log, leaving the echoes and messages of the
// script. A log of eleven lines gives a body of six; one of five or fewer gives an empty body.
Lines Body(const fixtures::HalcrestResult& result) {
    Lines log = fixtures::MaskDates(result.log);
    return log.size() > 5 ? Lines(log.begin() + 2, log.end() - 3) : Lines{};
}

TEST(DialupRun, DialsWithThePasswordOnStandardInputAndHangsUp) {
    fixtures::FakeNmcli nmcli(kConnections);
    nmcli.setDialSucceeds(true);
    fixtures::ScopedPath path(nmcli.folder() + ":" + std::getenv("PATH"));
    fixtures::TempFolder work("halcrest-dialup");
    auto result = RunDialScript(work,
                      "DIALENTRY=Provider\r\nDIALLOGINUSER=dialer\r\nDIALLOGINPASSWORD=s3cret\r\nDIAL silent\r\n"
                      "IF success\r\nPROXYUSER=online\r\nENDIF\r\nHANGUP\r\n");
    EXPECT_EQ(Body(result), (Lines{" DIALENTRY=Provider", " DIALLOGINUSER=dialer", " DialLoginPassword <hidden>",
                                   " DIAL silent", " PROXYUSER=online", " HANGUP"}));
    // nmcli reads a passwd-file as lines of setting.property:value, and /dev/stdin as that file
    // lets the password arrive through the pipe.
    EXPECT_EQ(nmcli.lastInput(), "gsm.password:s3cret\n");
    const Lines calls = nmcli.calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "--wait 90 connection up id Provider passwd-file /dev/stdin"),
              calls.end());
    EXPECT_EQ(calls.back(), "connection down id Provider");
    // Command-line arguments can be read by other processes on the machine, so the password must
    // not occur in the arguments of any call, not just the dialling one.
    for (const auto& call : calls) EXPECT_EQ(call.find("s3cret"), std::string::npos) << call;
    EXPECT_EQ(result.standardError.find("s3cret"), std::string::npos) << result.standardError;
    EXPECT_TRUE(nmcli.active().empty());
}

// Comparing a number with a word raises an error that ends the script. It contains no HANGUP, so
// the closing "connection down" has to come from the runner's own clean-up.
TEST(DialupRun, AnUncaughtErrorHangsUpWhatTheRunDialled) {
    fixtures::FakeNmcli nmcli(kConnections);
    nmcli.setDialSucceeds(true);
    fixtures::ScopedPath path(nmcli.folder() + ":" + std::getenv("PATH"));
    fixtures::TempFolder work("halcrest-dialup");
    auto result = RunDialScript(work, "DIALENTRY=Provider\r\nDIAL silent\r\nIF 10 > nine\r\nENDIF\r\n");
    EXPECT_EQ(Body(result).back(), "Error: Error in \"IF\" expression evaluation: Value types mismatch...");
    EXPECT_EQ(nmcli.calls().back(), "connection down id Provider");
}

TEST(DialupRun, WithoutNmcliTheDialFailsWithItsOwnLines) {
    fixtures::TempFolder empty("no-nmcli");
    // PATH is replaced, not extended, so an nmcli installed on the test machine cannot be found
    // either.
    fixtures::ScopedPath path(empty.path().string());
    fixtures::TempFolder work("halcrest-dialup");
    auto result = RunDialScript(work, "DIALENTRY=Provider\r\nDIAL\r\nIF not success\r\nPROXYUSER=offline\r\nENDIF\r\nHANGUP\r\n");
    // HANGUP adds no failure line after its echo, because no dial succeeded and there is nothing
    // to hang up.
    EXPECT_EQ(Body(result), (Lines{" DIALENTRY=Provider", " DIAL", "   ---> Dialup: Failed to call Provider",
                                   " PROXYUSER=offline", " HANGUP"}));
    // The script log carries only the general failure; the reason goes to standard error, here as
    // an unknown entry because there is no nmcli to list any.
    EXPECT_NE(result.standardError.find("Wrong Dial-up setting: Provider does not exists!"), std::string::npos)
        << result.standardError;
}

}  // namespace
