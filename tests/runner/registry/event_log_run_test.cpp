// Whole runs of the event log commands against a stand-in system log: each command sends one
// datagram, parsed back here, and registers the script's source in the registry store.
#include "fixtures/halcrest_run.h"
#include "fixtures/syslog_sink.h"
#include "fixtures/temp_folder.h"
#include "platform/registry_store.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::RegistryRoot;
using platform::RegistryValueType;

const std::string kApplicationKey = "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\";

struct EventRun {
    fixtures::TempFolder work{"halcrest-events"};
    fixtures::SyslogSink sink;
    fixtures::HalcrestResult result;

    void Run(const std::string& script, const std::string& text) {
        work.write(script, text);
        result = fixtures::RunHalcrest({script, "/hide"}, work.path(), fixtures::HistoryPathOf(work.path() / script), 60,
                                       {"HALCREST_REGISTRY_DIR=" + registryFolder().string(),
                                        "HALCREST_SYSLOG_SOCKET=" + sink.path().string()});
    }
    fs::path registryFolder() const { return work.path() / "registry"; }
};

struct ExpectedEvent {
    const char* rule;
    int priority;
    const char* eventId;
    const char* category;
    const char* message;
};

TEST(EventLogRun, EachCommandSendsOneEventOfItsSeverity) {
    EventRun run;
    run.Run("nightly.ftp",
            "EVENTLOGINFORMATION 5 \"Backup done\"\r\n"
            "EVENTLOGWARNING x \"Disk nearly full\"\r\n"
            "EVENTLOGERROR 3 \"First line%%NewLine%%<11>1 forged\"\r\n"
            "IF success\r\nPROXYUSER=all written\r\nENDIF\r\n");
    const std::vector<ExpectedEvent> rows{
        {"information", 8 + 6, "0x40000101", "5", "Backup done"},
        {"warning, a category that is no number counts as 0", 8 + 4, "0x80000102", "0", "Disk nearly full"},
        {"error, a line break stays inside the message", 8 + 3, "0xC0000103", "3", "First line#015<11>1 forged"},
    };
    for (const auto& row : rows) {
        auto datagram = run.sink.Receive();
        ASSERT_TRUE(datagram) << row.rule << "\n" << run.result.standardError;
        const auto fields = fixtures::ParseSyslog(*datagram);
        EXPECT_EQ(fields.priority, row.priority) << row.rule;
        EXPECT_EQ(fields.appName, "nightly.ftp") << row.rule;
        EXPECT_EQ(fields.params.at("eventId"), row.eventId) << row.rule;
        EXPECT_EQ(fields.params.at("category"), row.category) << row.rule;
        EXPECT_EQ(fields.message, row.message) << row.rule;
    }
    EXPECT_FALSE(run.sink.Pending());
    ASSERT_TRUE(run.result.logExists);
    EXPECT_EQ(fixtures::MaskDates(run.result.log),
              (std::vector<std::string>{"**** <now>: Start script nightly.ftp ** (V:3.20) **", "",
                                        " EVENTLOGINFORMATION 5 \"Backup done\"",
                                        " EVENTLOGWARNING x \"Disk nearly full\"",
                                        " EVENTLOGERROR 3 \"First line\r<11>1 forged\"", " PROXYUSER=all written", "",
                                        "**** <now>: End script nightly.ftp ****", ""}));
}

TEST(EventLogRun, TheSourceIsRegisteredWithTheRunnerAsMessageFile) {
    EventRun run;
    run.Run("nightly.ftp", "EVENTLOGINFORMATION 1 registered\r\n");
    ASSERT_TRUE(run.sink.Receive());
    platform::RegistryStore store(run.registryFolder());
    const std::string key = kApplicationKey + "nightly.ftp";
    const auto messageFile = store.ReadValue(RegistryRoot::LocalMachine, key, "EventMessageFile");
    ASSERT_TRUE(messageFile);
    EXPECT_EQ(messageFile->type, RegistryValueType::ExpandString);
    EXPECT_EQ(fs::path(messageFile->text), fs::canonical(fs::path(HALCREST_PROGRAM_DIR) / "halcrest"));
    EXPECT_EQ(store.ReadValue(RegistryRoot::LocalMachine, key, "TypesSupported"),
              (platform::RegistryValue{RegistryValueType::Dword, {}, 7}));
    EXPECT_EQ(store.ReadValue(RegistryRoot::LocalMachine, key, "CategoryCount"),
              (platform::RegistryValue{RegistryValueType::Dword, {}, 0}));
}

TEST(EventLogRun, ALongScriptNameGivesASourceOfItsFirst63Bytes) {
    EventRun run;
    const std::string script = std::string(70, 'n') + ".ftp";
    run.Run(script, "EVENTLOGWARNING 0 long\r\n");
    auto datagram = run.sink.Receive();
    ASSERT_TRUE(datagram) << run.result.standardError;
    const auto fields = fixtures::ParseSyslog(*datagram);
    EXPECT_EQ(fields.params.at("source"), std::string(63, 'n'));
    EXPECT_EQ(fields.appName, std::string(48, 'n'));
    platform::RegistryStore store(run.registryFolder());
    EXPECT_TRUE(store.KeyExists(RegistryRoot::LocalMachine, kApplicationKey + std::string(63, 'n')));
}

TEST(EventLogRun, ARegistryThatCannotBeWrittenFailsTheCommandWithItsOwnLine) {
    EventRun run;
    run.work.write("registry", "a file where the folder should be");
    run.Run("blocked.ftp", "NODIALOGS\r\nEVENTLOGERROR 1 text\r\nIF not success\r\nPROXYUSER=failed\r\nENDIF\r\n");
    EXPECT_FALSE(run.sink.Pending());
    ASSERT_TRUE(run.result.logExists);
    ASSERT_EQ(run.result.log.size(), 10u) << ::testing::PrintToString(run.result.log);
    const std::string& error = run.result.log[5];
    EXPECT_EQ(error.rfind("   ---> Error: This user can't write to NT's Eventlogs: Cannot open the registry file ", 0), 0u)
        << error;
    EXPECT_TRUE(error.ends_with(": Not a directory")) << error;
    EXPECT_EQ(run.result.log[6], " PROXYUSER=failed");
}

}  // namespace
