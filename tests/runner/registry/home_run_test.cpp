// Runs without a usable HOME, as a system service without User= has: the registry and the
// event-log registration go under the account's home from the password database, never into
// the current folder. The runs use accounts whose home cannot be written, so nothing lands in
// a real home: the test user of the FTP fixtures, whose home is an empty folder owned by root,
// and a user id the password database does not know.
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"
#include "platform/program_output.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

struct Account {
    uid_t uid;
    gid_t gid;
    std::string storeFailure;  // why the store cannot be written
};

struct HomeCase {
    const char* rule;
    std::optional<std::string> home;  // nullopt: unset
};

std::optional<uid_t> UnknownUserId() {
    for (uid_t uid = 4242; uid < 5242; ++uid)
        if (!getpwuid(uid)) return uid;
    return std::nullopt;
}

// The run's folder belongs to the account, so a store relative to it could be made there.
Lines RunAs(const Account& account, const HomeCase& c, const fixtures::TempFolder& work) {
    work.write("t.ftp",
               "NODIALOGS\r\nREGCURRENTUSERWRITE Software\\Acme Name value\r\nREGCURRENTUSERREAD Software\\Acme Name\r\n"
               "PROXYUSER=read '%%RegResult%%'\r\nEVENTLOGINFORMATION 1 hello\r\nIF not success\r\nPROXYUSER=no event\r\n"
               "ENDIF\r\n");
    EXPECT_EQ(chown(work.path().c_str(), account.uid, account.gid), 0);
    EXPECT_EQ(chown(work.file("t.ftp").c_str(), account.uid, account.gid), 0);
    const std::string dir = work.path().string();
    platform::ProgramRequest request;
    request.program = "/usr/bin/setpriv";
    request.arguments = {"--reuid=" + std::to_string(account.uid), "--regid=" + std::to_string(account.gid),
                         "--clear-groups", "/usr/bin/env", "-u", "HOME", "-C", dir};
    if (c.home) request.arguments.push_back("HOME=" + *c.home);
    request.arguments.insert(request.arguments.end(), {std::string(HALCREST_PROGRAM_DIR) + "/halcrest", "t.ftp", "/hide"});
    // No display, as under systemd: the headless runner.
    request.environment = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "LC_ALL=C", "HALCREST_REGISTRY_DIR=",
                           "XDG_CONFIG_HOME=", "HALCREST_SYSLOG_SOCKET=" + dir + "/no-syslog"};
    const platform::ProgramOutput result = platform::RunProgram(request);
    EXPECT_TRUE(result.started) << c.rule;
    if (!fs::exists(work.path() / "t.History.txt")) return {"no log: " + result.output};
    return fixtures::MaskDates(fixtures::ReadLogLines(work.path() / "t.History.txt"));
}

TEST(HomeRun, WithoutAnAbsoluteHomeTheStoresFollowThePasswordDatabase) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run halcrest as other users";
    const passwd* testUser = getpwnam("halcresttest");
    ASSERT_NE(testUser, nullptr) << "scripts/setup_ftp_servers.sh creates the user halcresttest";
    const std::string testUserStore = std::string(testUser->pw_dir) + "/.config/halcrest/registry";
    const auto unknown = UnknownUserId();
    ASSERT_TRUE(unknown) << "no free user id between 4242 and 5241";
    const std::vector<std::pair<const char*, Account>> accounts{
        {"an account whose home is root's", {testUser->pw_uid, testUser->pw_gid,
                                             "Cannot create the registry folder " + testUserStore + ": Permission denied"}},
        {"a user id without an account", {*unknown, *unknown,
                                          "No folder for the registry: HOME is not an absolute path and the password "
                                          "database gives no home for user " + std::to_string(*unknown)}},
    };
    const std::vector<HomeCase> cases{
        {"HOME unset", std::nullopt},
        {"HOME empty", ""},
        {"HOME relative", "relative/home"},
    };
    for (const auto& [who, account] : accounts) {
        for (const HomeCase& c : cases) {
            const std::string rule = std::string(who) + ", " + c.rule;
            fixtures::TempFolder work("halcrest-home-run");
            EXPECT_EQ(RunAs(account, c, work),
                      (Lines{"**** <now>: Start script t.ftp ** (V:3.20) **", "", " NODIALOGS",
                             "   ---> No error dialogs will be shown", " REGCURRENTUSERWRITE Software\\Acme Name value",
                             "   ---> Error: Failed to set data for 'Name': " + account.storeFailure,
                             " REGCURRENTUSERREAD Software\\Acme Name", " PROXYUSER=read ''", " EVENTLOGINFORMATION 1 hello",
                             "   ---> Error: This user can't write to NT's Eventlogs: " + account.storeFailure,
                             " PROXYUSER=no event", "", "**** <now>: End script t.ftp ****", ""}))
                << rule;
            Lines left;
            for (const auto& entry : fs::directory_iterator(work.path())) left.push_back(entry.path().filename().string());
            std::sort(left.begin(), left.end());
            EXPECT_EQ(left, (Lines{"t.History.txt", "t.ftp"})) << rule;
        }
    }
}

}  // namespace
