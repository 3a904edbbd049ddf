// "DIAL" and "HANGUP" through the dial-up window with a stand-in provider: when the window
// shows, what is dialled and hung up, and what the log, success and Dialled say afterwards.
#include "windows_run.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace runner {
namespace {

using Lines = std::vector<std::string>;

// Every call is written to a list owned by the test, because the provider itself is moved into the
// runner and is out of the test's hands afterwards. Only calls that act (dial, cancel, hang up)
// are recorded; queries such as IsConnected leave no trace, so an empty list means nothing was
// attempted.
class FakeDialup final : public platform::DialupProvider {
public:
    FakeDialup(Lines& calls, Lines entries) : calls_(calls), entries_(std::move(entries)) {}
    Lines PhoneBookEntries() override { return entries_; }
    // No entry brings a user name of its own, so a script that sets none is recorded with an empty
    // user.
    std::string EntryUserName(const std::string&) override { return {}; }
    bool IsConnected(const std::string& entry) override {
        return std::find(connected.begin(), connected.end(), entry) != connected.end();
    }
    bool Dial(const std::string& entry, const std::string& user, const std::string& password,
              const StatusHandler& status) override {
        // Recorded before the outcome is decided, so a failing dial still appears in the list.
        calls_.push_back("dial " + entry + " " + user + " " + password);
        status("Dialling " + entry + "...");
        if (dialSucceeds) connected.push_back(entry);
        // Runs after the entry has joined the connected list and before Dial returns. A cancel
        // pressed from here therefore finds a live connection to take down, while Dial still
        // reports dialSucceeds to its caller.
        if (whileDialling) whileDialling();
        return dialSucceeds;
    }
    void CancelDial() override { calls_.push_back("cancel"); }
    void HangUp(const std::string& entry) override {
        calls_.push_back("hang up " + entry);
        // Removes every occurrence of the entry. A name that is not connected leaves the list as
        // it was, though the call is still recorded.
        connected.erase(std::remove(connected.begin(), connected.end(), entry), connected.end());
    }

    Lines connected;
    bool dialSucceeds = true;
    std::function<void()> whileDialling;

private:
    Lines& calls_;
    Lines entries_;
};

struct DialRow {
    const char* rule;
    Lines script;
    Lines connectedBefore;
    bool dialSucceeds;
    Lines calls;
    Lines windowOps;
    Lines logTail;  // the log lines after the first three echoes
    bool lastSuccess, dialled;
};

// Each line gives one log echo, so a row's own lines start at index 3. The quotes around the user
// name are there to show that the stored value loses them.
const Lines kSetUp{"DIALENTRY=Provider", "DIALLOGINUSER=\"jo smith\"", "DIALLOGINPASSWORD=s3cret"};

// Every row runs after kSetUp in a fresh WindowsRun. The last two fields are separate on purpose:
// HANGUP after a failed dial ends with success true and Dialled false, and HANGUP after a good
// dial leaves Dialled true.
TEST(DialupCommands, Rules) {
    const std::vector<DialRow> rows{
        {"a dial that comes up sets success and Dialled and shows the window", {"DIAL"}, {}, true,
         {"dial Provider jo smith s3cret"},
         {"dial window Connecting to Provider...", "dial status Dialling Provider...", "dial window closed"},
         {" DIAL"}, true, true},
        {"silent in any case dials without the window", {"DIAL SiLeNt"}, {}, true, {"dial Provider jo smith s3cret"},
         {"dial status Dialling Provider..."}, {" DIAL SiLeNt"}, true, true},
        {"any other argument shows the window", {"DIAL quietly"}, {}, true, {"dial Provider jo smith s3cret"},
         {"dial window Connecting to Provider...", "dial status Dialling Provider...", "dial window closed"},
         {" DIAL quietly"}, true, true},
        {"a connection that is up already is not dialled and no window shows", {"DIAL"}, {"Provider"}, true, {}, {},
         {" DIAL"}, true, true},
        {"a failed dial is logged and leaves Dialled clear", {"DIAL"}, {}, false, {"dial Provider jo smith s3cret"},
         {"dial window Connecting to Provider...", "dial status Dialling Provider...", "dial window closed"},
         {" DIAL", "   ---> Dialup: Failed to call Provider"}, false, false},
        {"HANGUP after a failed dial hangs up nothing and succeeds", {"DIAL silent", "HANGUP"}, {}, false,
         {"dial Provider jo smith s3cret"}, {"dial status Dialling Provider..."},
         {" DIAL silent", "   ---> Dialup: Failed to call Provider", " HANGUP"}, true, false},
        {"HANGUP after a dial hangs up and leaves Dialled set", {"DIAL silent", "HANGUP"}, {}, true,
         {"dial Provider jo smith s3cret", "hang up Provider"}, {"dial status Dialling Provider..."},
         {" DIAL silent", " HANGUP"}, true, true},
        {"HANGUP without any dial succeeds", {"HANGUP"}, {}, true, {}, {}, {" HANGUP"}, true, false},
    };
    for (const auto& row : rows) {
        WindowsRun run;
        Lines calls;
        // Office stands first in the phone book, so dialling simply the first entry instead of the
        // one named by DIALENTRY would show up in the recorded calls.
        auto provider = std::make_unique<FakeDialup>(calls, Lines{"Office", "Provider"});
        // The fake has to be set up before the move below, which leaves this pointer empty.
        provider->connected = row.connectedBefore;
        provider->dialSucceeds = row.dialSucceeds;
        run.runner.frmDialUp.setDialup(std::move(provider));
        Lines script = kSetUp;
        script.insert(script.end(), row.script.begin(), row.script.end());
        auto log = run.run(script);
        // Stops the test here when echoes are missing, since log[2] and begin() + 3 below would
        // otherwise reach past the end.
        ASSERT_GE(log.size(), 3u) << row.rule;
        // The echo must hide the password and also changes the spelling of the command, unlike the
        // plain echoes of the other lines.
        EXPECT_EQ(log[2], " DialLoginPassword <hidden>") << row.rule;
        EXPECT_EQ(Lines(log.begin() + 3, log.end()), row.logTail) << row.rule;
        EXPECT_EQ(calls, row.calls) << row.rule;
        EXPECT_EQ(run.view.ops, row.windowOps) << row.rule;
        EXPECT_EQ(run.runner.State.LastSuccess, row.lastSuccess) << row.rule;
        EXPECT_EQ(run.runner.State.Dialled, row.dialled) << row.rule;
        // Rows that dial nothing, such as the one that is already connected, make no claim about
        // DialEntry.
        if (!row.calls.empty()) {
            EXPECT_EQ(run.runner.DialEntry, "Provider") << row.rule;
        }
        EXPECT_EQ(run.variable("DIALLOGINUSER"), "jo smith") << row.rule;
    }
}

// The window opens before the entry is looked up, so the error box appears between its opening and
// its closing. The failure then ends like any other failed dial, with the same log line and
// success cleared.
TEST(DialupCommands, AnEntryOutsideThePhoneBookShowsTheErrorBoxAndFails) {
    WindowsRun run;
    Lines calls;
    run.runner.frmDialUp.setDialup(std::make_unique<FakeDialup>(calls, Lines{"Office"}));
    auto log = run.run({"DIALENTRY=Nowhere", "DIAL"});
    EXPECT_EQ(run.view.ops, (Lines{"dial window Connecting to Nowhere...",
                                   "error box: Wrong Dial-up setting: Nowhere does not exists!", "dial window closed"}));
    EXPECT_TRUE(calls.empty()) << "nothing is dialled";
    EXPECT_EQ(log.back(), "   ---> Dialup: Failed to call Nowhere");
    EXPECT_FALSE(run.runner.State.LastSuccess);
}

// The view still holds the cancel callback after the run, so the button can be pressed once the
// dial is over. It must both cancel and hang up, in that order.
TEST(DialupCommands, TheWindowsCancelButtonCancelsAndHangsUp) {
    WindowsRun run;
    Lines calls;
    run.runner.frmDialUp.setDialup(std::make_unique<FakeDialup>(calls, Lines{"Provider"}));
    run.run({"DIALENTRY=Provider", "DIAL"});
    ASSERT_TRUE(run.view.cancelDial);
    // Drops the dial recorded by the run, leaving only what the button causes.
    calls.clear();
    run.view.cancelDial();
    EXPECT_EQ(calls, (Lines{"cancel", "hang up Provider"}));
    EXPECT_EQ(run.view.ops.back(), "dial window closed");
}

// The connection came up, but Cancel was pressed before the dial ended: nothing stays up.
TEST(DialupCommands, TheWindowsCancelDuringADialLeavesNothingUp) {
    WindowsRun run;
    Lines calls;
    auto provider = std::make_unique<FakeDialup>(calls, Lines{"Provider"});
    // Taken before the move so that the connected list can still be read once the runner owns the
    // provider.
    FakeDialup& dialup = *provider;
    dialup.whileDialling = [&] { run.view.cancelDial(); };
    run.runner.frmDialUp.setDialup(std::move(provider));
    auto log = run.run({"DIALENTRY=Provider", "DIAL"});
    // The two trailing blanks are the separators around an empty user and an empty password, as
    // the script sets neither.
    EXPECT_EQ(calls, (Lines{"dial Provider  ", "cancel", "hang up Provider"}));
    EXPECT_TRUE(dialup.connected.empty());
    // The fake's Dial returned true here, so the failure comes from the cancel and not from the
    // provider's result.
    EXPECT_EQ(log.back(), "   ---> Dialup: Failed to call Provider");
    EXPECT_FALSE(run.runner.State.LastSuccess);
    EXPECT_FALSE(run.runner.State.Dialled);
}

TEST(DialupCommands, TheGuardTimerHangsUpWhatTheRunDialled) {
    WindowsRun run;
    Lines calls;
    run.runner.frmDialUp.setDialup(std::make_unique<FakeDialup>(calls, Lines{"Provider"}));
    run.run({"DIALENTRY=Provider", "DIAL silent"});
    // Without a dialled connection the check after the timer would prove nothing, so the test
    // stops here.
    ASSERT_TRUE(run.runner.State.Dialled);
    // The timer ends in an exception, and the hang-up must already have happened by the time it
    // leaves HoldupTimer.
    EXPECT_THROW(run.runner.HoldupTimer(), std::logic_error);
    EXPECT_EQ(calls.back(), "hang up Provider");
}

}  // namespace
}  // namespace runner
