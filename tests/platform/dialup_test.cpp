// The dial-up provider against a stand-in nmcli: the phone book holds only dial-up kinds, the
// password reaches nmcli on standard input, and failures come back with nmcli's reason.
#include "fixtures/fake_nmcli.h"
#include "platform/dialup.h"
#include "platform/nmcli_dialup.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace platform {
namespace {

using fixtures::FakeNmcli;

// The gsm, vpn and pppoe entries count as dial-up and the ethernet one must be filtered out. The
// colon in DSL:home has to survive the reading of nmcli's output as part of the name.
const std::vector<fixtures::FakeConnection> kConnections{
    {"Provider", "gsm", "dialer"},
    {"Office VPN", "vpn", "jo"},
    {"Wired connection 1", "802-3-ethernet", ""},
    {"DSL:home", "pppoe", "home\\user"},
};

struct DialRun {
    bool result = false;
    std::vector<std::string> status;
};

// The callback refers to the local run, so it may be called only while Dial is running. Status
// texts are kept in the order they arrive, which makes the last one the outcome.
DialRun DialWith(DialupProvider& provider, const std::string& entry, const std::string& user,
                 const std::string& password) {
    DialRun run;
    run.result = provider.Dial(entry, user, password, [&](const std::string& text) { run.status.push_back(text); });
    return run;
}

TEST(NmcliDialup, PhoneBookHoldsTheDialUpKindsWithTheirStoredNames) {
    FakeNmcli nmcli(kConnections);
    NmcliDialup provider(nmcli.program(), {});
    EXPECT_EQ(provider.PhoneBookEntries(), (std::vector<std::string>{"Provider", "Office VPN", "DSL:home"}));
    EXPECT_EQ(provider.EntryUserName("Provider"), "dialer");
    EXPECT_EQ(provider.EntryUserName("Office VPN"), "jo");
    EXPECT_EQ(provider.EntryUserName("Wired connection 1"), "") << "not a phone-book entry";
    EXPECT_EQ(provider.EntryUserName("Nowhere"), "");
}

struct DialRow {
    const char* rule;
    std::string entry, user, password;
    bool nmcliSucceeds;
    bool expected;
    std::string lastStatus;
    std::string input;  // what nmcli read on stdin
};

// For a password the expected input is one line of setting name, colon and value: s3cret on the
// gsm entry becomes gsm.password:s3cret, while a vpn entry uses vpn.secrets.password. That format
// is why a line break is refused: the password in the last row would add a second line that sets
// another secret.
TEST(NmcliDialup, DialRules) {
    const std::vector<DialRow> rows{
        {"a stored entry comes up", "Provider", "", "", true, true,
         "Connection successfully activated (D-Bus active path: /org/freedesktop/NetworkManager/ActiveConnection/7)", ""},
        {"the password goes on stdin as a passwd-file", "Provider", "dialer", "s3cret", true, true,
         "Connection successfully activated (D-Bus active path: /org/freedesktop/NetworkManager/ActiveConnection/7)",
         "gsm.password:s3cret\n"},
        {"a vpn password is a vpn secret", "Office VPN", "jo", "pw", true, true,
         "Connection successfully activated (D-Bus active path: /org/freedesktop/NetworkManager/ActiveConnection/7)",
         "vpn.secrets.password:pw\n"},
        {"nmcli's failure reason is reported", "Provider", "", "", false, false,
         "Error: Connection activation failed: modem not found", ""},
        {"an unknown entry is not dialled", "Nowhere", "", "", true, false, "No dial-up connection named Nowhere", ""},
        {"another user name cannot be applied", "Provider", "someone", "", true, false,
         "The user name someone is not the one stored with Provider; change it in NetworkManager", ""},
        {"a password with a line break is refused", "Provider", "", "a\nvpn.secrets.x:y", true, false,
         "The password holds a line break", ""},
    };
    for (const auto& row : rows) {
        FakeNmcli nmcli(kConnections);
        nmcli.setDialSucceeds(row.nmcliSucceeds);
        NmcliDialup provider(nmcli.program(), {});
        DialRun run = DialWith(provider, row.entry, row.user, row.password);
        EXPECT_EQ(run.result, row.expected) << row.rule;
        // This must stop the test, because back() on an empty vector is undefined.
        ASSERT_FALSE(run.status.empty()) << row.rule;
        EXPECT_EQ(run.status.back(), row.lastStatus) << row.rule;
        EXPECT_EQ(nmcli.lastInput(), row.input) << row.rule;
        EXPECT_EQ(provider.IsConnected(row.entry), row.expected) << row.rule;
        // An empty password is replaced by the byte 1, since searching for an empty string
        // succeeds at position 0 of any call and would fail the row.
        for (const auto& call : nmcli.calls())
            EXPECT_EQ(call.find(row.password.empty() ? "\x01" : row.password), std::string::npos)
                << row.rule << ": the password stays off the command line";
    }
}

TEST(NmcliDialup, HangUpTakesTheConnectionDown) {
    FakeNmcli nmcli(kConnections);
    // Two connections are up, so the test also shows that hanging up one leaves the other alone.
    nmcli.setActive({"Provider", "Office VPN"});
    NmcliDialup provider(nmcli.program(), {});
    EXPECT_TRUE(provider.IsConnected("Provider"));
    provider.HangUp("Provider");
    EXPECT_FALSE(provider.IsConnected("Provider"));
    EXPECT_EQ(nmcli.active(), std::vector<std::string>{"Office VPN"});
}

TEST(NmcliDialup, CancelFromTheIdleHookEndsTheDial) {
    FakeNmcli nmcli(kConnections);
    nmcli.setDialSucceeds(true);
    // The hook is handed over before the provider exists, so it reaches it through this pointer.
    // It stays null until the constructor has returned, and a hook called earlier would
    // dereference null.
    NmcliDialup* self = nullptr;
    int idleCalls = 0;
    NmcliDialup provider(nmcli.program(), {[&] {
                             ++idleCalls;
                             self->CancelDial();
                         }});
    self = &provider;
    DialRun run = DialWith(provider, "Provider", "", "");
    EXPECT_FALSE(run.result) << "a cancelled dial is no success, whatever nmcli said";
    EXPECT_EQ(run.status.back(), "Cancelled");
    // Without this check a dial that never ran the hook would be harder to tell from one that was
    // cancelled through it.
    EXPECT_GT(idleCalls, 0);
}

TEST(SystemDialupProvider, UsesNmcliFromThePath) {
    FakeNmcli nmcli(kConnections);
    fixtures::ScopedPath path(nmcli.folder() + ":" + std::getenv("PATH"));
    auto provider = SystemDialupProvider();
    EXPECT_EQ(provider->PhoneBookEntries().size(), 3u);
}

TEST(SystemDialupProvider, WithoutNmcliThePhoneBookIsEmptyAndDiallingFails) {
    fixtures::TempFolder empty("no-nmcli");
    // The path holds nothing but an empty folder, so an installed nmcli is not found either.
    fixtures::ScopedPath path(empty.path().string());
    auto provider = SystemDialupProvider();
    EXPECT_TRUE(provider->PhoneBookEntries().empty());
    EXPECT_FALSE(provider->IsConnected("Provider"));
    DialRun run = DialWith(*provider, "Provider", "", "");
    EXPECT_FALSE(run.result);
    // The whole list is compared, so this one text must be the only status reported.
    EXPECT_EQ(run.status, std::vector<std::string>{"Dial-up needs NetworkManager's nmcli, which is not installed"});
}

}  // namespace
}  // namespace platform
