// Whole runs of the event log commands against a stand-in system log: each command sends one
// datagram, parsed back here, and registers the script's source in the registry store.
#include "fixtures/halcrest_run.h"
#include "fixtures/syslog_sink.h"
#include "fixtures/temp_folder.h"
#include "platform/registry_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::RegistryRoot;
using platform::RegistryValueType;

// The tests each build an EventRun, which hands the program a registry folder and a log socket of
// its own through two environment variables. Run writes the script, waits for the program to end
// and keeps its result; only then does a test take datagrams from the sink, so events queue in the
// socket meanwhile. Events are checked through ParseSyslog, registrations by opening a store on
// the same folder afterwards, and failures by the lines of the history log.
const std::string kApplicationKey = "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\";

struct EventRun {
    fixtures::TempFolder work{"halcrest-events"};
    fixtures::SyslogSink sink;
    fixtures::HalcrestResult result;

    // SIGTERM goes to the runner once `ready` says so.
    void Run(const std::string& script, const std::string& text, const std::function<bool()>& ready = {}) {
        work.write(script, text);
        result = fixtures::RunHalcrestSignalled({script, "/hide"}, work.path(), logPath(script), ready, SIGTERM, 60,
                                                {"HALCREST_REGISTRY_DIR=" + registryFolder().string(),
                                                 "HALCREST_SYSLOG_SOCKET=" + sink.path().string()});
    }
    // Depends on the folder and the script's name alone, so a `ready` check can poll the log while
    // Run is still under way.
    fs::path logPath(const std::string& script) const { return fixtures::HistoryPathOf(work.path() / script); }
    // Not created here: the run makes it when it registers a source, and a test can put a plain
    // file in its place beforehand.
    fs::path registryFolder() const { return work.path() / "registry"; }
};

struct ExpectedEvent {
    const char* rule;
    // Syslog packs facility times 8 plus severity into one number: a warning of facility 1 is 1 *
    // 8 + 4 = 12.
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
    // The rows stand in the order of the script's commands, since the loop takes one datagram per
    // row. In the last row the break arrives as #015, octal for carriage return 13, and the log
    // shows the same 13 as \x0D; a raw break could make "<11>1 forged" look like an event of its
    // own.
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
    // The loop proves that three events came; this proves there was no fourth, such as one split
    // off at the line break.
    EXPECT_FALSE(run.sink.Pending());
    ASSERT_TRUE(run.result.logExists);
    // IF and ENDIF leave no line of their own, so " PROXYUSER=all written" is the sign that the
    // last event command counted as a success.
    EXPECT_EQ(fixtures::MaskDates(run.result.log),
              (std::vector<std::string>{"**** <now>: Start script nightly.ftp ** (V:3.20) **", "",
                                        " EVENTLOGINFORMATION 5 \"Backup done\"",
                                        " EVENTLOGWARNING x \"Disk nearly full\"",
                                        " EVENTLOGERROR 3 \"First line\\x0D<11>1 forged\"", " PROXYUSER=all written", "",
                                        "**** <now>: End script nightly.ftp ****", ""}));
}

TEST(EventLogRun, TheSourceIsRegisteredWithTheRunnerAsMessageFile) {
    EventRun run;
    run.Run("nightly.ftp", "EVENTLOGINFORMATION 1 registered\r\n");
    ASSERT_TRUE(run.sink.Receive());
    platform::RegistryStore store(run.registryFolder());
    // The prefix ends in a backslash, so the source name appended to it becomes the last part of
    // the key.
    const std::string key = kApplicationKey + "nightly.ftp";
    const auto messageFile = store.ReadValue(RegistryRoot::LocalMachine, key, "EventMessageFile");
    ASSERT_TRUE(messageFile);
    EXPECT_EQ(messageFile->type, RegistryValueType::ExpandString);
    // canonical resolves links and throws if the program does not exist, so the stored path must
    // be the resolved one, not merely one that leads to the same file.
    EXPECT_EQ(fs::path(messageFile->text), fs::canonical(fs::path(HALCREST_PROGRAM_DIR) / "halcrest"));
    // TypesSupported is a bit mask on Windows: error 1, warning 2 and information 4 add up to 7.
    EXPECT_EQ(store.ReadValue(RegistryRoot::LocalMachine, key, "TypesSupported"),
              (platform::RegistryValue{RegistryValueType::Dword, {}, 7}));
    EXPECT_EQ(store.ReadValue(RegistryRoot::LocalMachine, key, "CategoryCount"),
              (platform::RegistryValue{RegistryValueType::Dword, {}, 0}));
}

// The limits count characters but the strings hold bytes: 63 two-byte letters make a source of 126
// bytes, while an expected APP-NAME is at most 48 bytes of ASCII.
struct SourceNameRow {
    const char* name;
    std::string scriptName;  // without ".ftp"
    std::string source;
    std::string appName;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name, instead of dumping
// the object's raw bytes, when a case fails.
void PrintTo(const SourceNameRow& row, std::ostream* out) { *out << row.name; }

class EventSourceName : public ::testing::TestWithParam<SourceNameRow> {};

// The source is the script's name cut to 63 characters: a UTF-8 letter counts one, and so does
// a byte that starts none; APP-NAME holds printable ASCII only.
TEST_P(EventSourceName, IsTheScriptNameCutAt63Characters) {
    const SourceNameRow& row = GetParam();
    EventRun run;
    run.Run(row.scriptName + ".ftp", "EVENTLOGWARNING 0 long\r\n");
    auto datagram = run.sink.Receive();
    ASSERT_TRUE(datagram) << run.result.standardError;
    const auto fields = fixtures::ParseSyslog(*datagram);
    EXPECT_EQ(fields.params.at("source"), row.source);
    EXPECT_EQ(fields.appName, row.appName);
    platform::RegistryStore store(run.registryFolder());
    // The key carries the source with its up to 63 characters, not the shorter APP-NAME from the
    // datagram.
    EXPECT_TRUE(store.KeyExists(RegistryRoot::LocalMachine, kApplicationKey + row.source));
}

// std::string's fill constructor repeats a single char, which cannot hold a two-byte letter. A
// count of 0 or less gives an empty string.
std::string Repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

// In LetterAcrossByte63 the 62 one-byte letters are followed by a letter in bytes 63 and 64. A cut
// at 63 bytes would split it; the cut at 63 characters keeps both bytes and drops "bc". The row
// names become test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Names, EventSourceName,
    ::testing::Values(
        SourceNameRow{"Ascii", std::string(70, 'n'), std::string(63, 'n'), std::string(48, 'n')},
        SourceNameRow{"LetterAcrossByte63", std::string(62, 'a') + "\xC3\xA4" + "bc", std::string(62, 'a') + "\xC3\xA4",
                      std::string(48, 'a')},
        SourceNameRow{"AllMultibyte", Repeated("\xC3\xA4", 70), Repeated("\xC3\xA4", 63), std::string(48, '_')},
        SourceNameRow{"Latin1Bytes", std::string(70, '\xE4'), std::string(63, '\xE4'), std::string(48, '_')}),
    [](const ::testing::TestParamInfo<SourceNameRow>& info) { return std::string(info.param.name); });

TEST(EventLogRun, ARegistryThatCannotBeWrittenFailsTheCommandWithItsOwnLine) {
    EventRun run;
    // Has to come before Run, so that the program finds a plain file where it needs a folder.
    run.work.write("registry", "a file where the folder should be");
    run.Run("blocked.ftp", "NODIALOGS\r\nEVENTLOGERROR 1 text\r\nIF not success\r\nPROXYUSER=failed\r\nENDIF\r\n");
    // A failed registration also holds back the event: nothing may reach the log socket.
    EXPECT_FALSE(run.sink.Pending());
    ASSERT_TRUE(run.result.logExists);
    // The indexes below rely on this layout: start line and empty line at 0 and 1, NODIALOGS and
    // its answer at 2 and 3, the command at 4, its error at 5, the marker at 6, then the three
    // closing lines.
    ASSERT_EQ(run.result.log.size(), 10u) << ::testing::PrintToString(run.result.log);
    const std::string& error = run.result.log[5];
    EXPECT_EQ(error.rfind("   ---> Error: This user can't write to NT's Eventlogs: Cannot open the registry file ", 0), 0u)
        << error;
    EXPECT_TRUE(error.ends_with(": Not a directory")) << error;
    EXPECT_EQ(run.result.log[6], " PROXYUSER=failed");
}


// The run's lines between the header and the end line.
std::vector<std::string> Body(const fixtures::HalcrestResult& result) {
    // The header takes two lines and the end three (empty, end line, empty), so a log of 6 lines
    // has a body of one. Shorter logs give an empty body instead of iterators that cross.
    return result.log.size() > 5 ? std::vector<std::string>(result.log.begin() + 2, result.log.end() - 3)
                                 : std::vector<std::string>{};
}

TEST(EventLogRun, ALogThatIsNotReadFailsTheEventAfterAShortWait) {
    EventRun run;
    // Nobody reads the sink while the program runs, so the loop fills the socket. The first event
    // without room fails, IF success then skips the GOTO, and the script reaches its last line.
    run.Run("stuck.ftp",
            "NODIALOGS\r\n:again\r\nEVENTLOGINFORMATION 1 \"while read\"\r\nIF success\r\nGOTO again\r\nENDIF\r\n"
            "PROXYUSER=stopped\r\n");
    EXPECT_EQ(run.result.exitCode, 0) << run.result.standardError;
    const auto body = Body(run.result);
    ASSERT_GE(body.size(), 4u) << ::testing::PrintToString(run.result.log);
    EXPECT_EQ(std::vector<std::string>(body.end() - 2, body.end()),
              (std::vector<std::string>{"   ---> Error: This user can't write to NT's Eventlogs: Cannot write to the "
                                        "system log at " + run.sink.path().string() +
                                            ": No room for the event within 2 s: nothing reads the log",
                                        " PROXYUSER=stopped"}));
    int delivered = 0;
    while (run.sink.Receive(std::chrono::milliseconds(0))) ++delivered;
    EXPECT_GT(delivered, 0);
    // The log echoes a command whether or not it succeeds: with 10 events delivered there are 11
    // echoes, the last one for the event that failed.
    EXPECT_EQ(std::count(body.begin(), body.end(), " EVENTLOGINFORMATION 1 \"while read\""), delivered + 1)
        << "every event but the last was delivered";
}

TEST(EventLogRun, SigtermEndsTheWaitForRoomAtOnce) {
    EventRun run;
    // Filled before the run starts, so that the very first event has to wait for room.
    run.sink.FillUp();
    const std::string echo = " EVENTLOGINFORMATION 1 \"no room\"";
    // The signal waits for the command's echo in the log; sent sooner, it could end the run before
    // the event was tried. The comparison of the body below also shows that " PROXYUSER=after" was
    // not reached.
    run.Run("full.ftp", "NODIALOGS\r\nEVENTLOGINFORMATION 1 \"no room\"\r\nPROXYUSER=after\r\n",
            [&] { return fixtures::LogHolds(run.logPath("full.ftp"), echo); });
    EXPECT_EQ(run.result.exitCode, 128 + SIGTERM) << run.result.standardError;
    EXPECT_EQ(Body(run.result),
              (std::vector<std::string>{" NODIALOGS", "   ---> No error dialogs will be shown", echo,
                                        "   ---> Error: This user can't write to NT's Eventlogs: Cannot write to the "
                                        "system log at " + run.sink.path().string() + ": Cancelled"}));
}

}  // namespace
