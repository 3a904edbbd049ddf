// Syslog datagrams as they arrive at a stand-in /dev/log, parsed back field by field: the
// severity of each event kind, the event id and category in structured data, and no way for a
// script's text or name to add a field or a line.
#include "fixtures/syslog_sink.h"
#include "platform/exception.h"
#include "platform/syslog_message.h"
#include "platform/syslog_socket.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

using namespace std::chrono;

// Built from sys_days, so it is UTC whatever the machine's time zone, and it has microseconds so
// that all six decimals of the timestamp can be compared.
const system_clock::time_point kWhen = sys_days{year{2026} / 12 / 17} + hours{8} + minutes{45} + seconds{4} + microseconds{123456};

// Sends one event with fixed time, host and process id and reads it back. The sink must already
// exist, as it owns the socket path. A missing datagram throws because the ASSERT macros work only
// in functions returning void.
fixtures::SyslogFields SendAndParse(fixtures::SyslogSink& sink, const SyslogEvent& event) {
    SendSyslogDatagram(sink.path().string(), FormatSyslogMessage(event, kWhen, "buildhost", 4242));
    auto datagram = sink.Receive();
    if (!datagram) throw std::runtime_error("no datagram arrived");
    return fixtures::ParseSyslog(*datagram);
}

TEST(Syslog, TheHeaderAndStructuredDataCarryTheEvent) {
    fixtures::SyslogSink sink;
    const auto fields = SendAndParse(sink, {SyslogSeverity::Error, "nightly.ftp", 0xC0000103, 7, "Backup failed"});
    // The priority is facility times 8 plus severity: facility 1 (user) and severity 3 (error)
    // give 11.
    EXPECT_EQ(fields.priority, 8 + 3);
    EXPECT_EQ(fields.timestamp, "2026-12-17T08:45:04.123456Z");
    EXPECT_EQ(fields.host, "buildhost");
    EXPECT_EQ(fields.appName, "nightly.ftp");
    EXPECT_EQ(fields.processId, "4242");
    // The message id stays nil; the event id travels in the structured data, in hexadecimal, while
    // the category is decimal.
    EXPECT_EQ(fields.messageId, "-");
    EXPECT_EQ(fields.sdId, "halcrest@32473");
    EXPECT_EQ(fields.params, (std::map<std::string, std::string>{
                                 {"eventId", "0xC0000103"}, {"category", "7"}, {"source", "nightly.ftp"}}));
    EXPECT_EQ(fields.message, "Backup failed");
}

TEST(Syslog, SeveritiesMapToTheUserFacility) {
    const std::vector<std::pair<SyslogSeverity, int>> rows{
        {SyslogSeverity::Error, 11}, {SyslogSeverity::Warning, 12}, {SyslogSeverity::Notice, 13},
        {SyslogSeverity::Informational, 14}};
    fixtures::SyslogSink sink;
    for (const auto& [severity, priority] : rows)
        EXPECT_EQ(SendAndParse(sink, {severity, "s", 1, 0, "t"}).priority, priority);
}

// `source` and `text` go in, the other three strings are expected back. The source comes out twice
// under different rules: as one header word in `appName`, and in full in `sourceParam`.
struct Injection {
    const char* rule;
    std::string source;
    std::string text;
    std::string appName;
    std::string sourceParam;
    std::string message;
};

TEST(Syslog, ScriptTextsCannotAddFieldsOrLines) {
    // Control characters become # and three octal digits: a line feed is 10, so #012, and a
    // carriage return is 13, so #015. In APP-NAME a blank or line break becomes an underscore
    // instead, since a blank would end that header field.
    const std::vector<Injection> rows{
        {"a line break in the text is written as octal", "s", "one\ntwo\r\nthree", "s", "s", "one#012two#015#012three"},
        {"a forged second message stays in MSG", "s", "x\n<11>1 - evil", "s", "s", "x#012<11>1 - evil"},
        {"quote, backslash and ] in the source are escaped in SD", "a\"b\\c]d", "t", "a\"b\\c]d", "a\"b\\c]d", "t"},
        {"blanks in the source do not split the header", "my script.ftp", "t", "my_script.ftp", "my script.ftp", "t"},
        {"a line break in the source", "evil\n<11>", "t", "evil_<11>", "evil#012<11>", "t"},
        {"APP-NAME is cut to 48, the source param keeps all", std::string(63, 'n'), "t", std::string(48, 'n'),
         std::string(63, 'n'), "t"},
        {"an empty source is the nil APP-NAME", "", "t", "-", "", "t"},
        {"an empty text has no MSG", "s", "", "s", "s", ""},
    };
    fixtures::SyslogSink sink;
    for (const auto& row : rows) {
        const auto fields = SendAndParse(sink, {SyslogSeverity::Warning, row.source, 2, 0, row.text});
        EXPECT_EQ(fields.appName, row.appName) << row.rule;
        EXPECT_EQ(fields.params.at("source"), row.sourceParam) << row.rule;
        // Exactly eventId, category and source: a quote or bracket that got through unescaped
        // could end the value early and change this count.
        EXPECT_EQ(fields.params.size(), 3u) << row.rule;
        EXPECT_EQ(fields.message, row.message) << row.rule;
    }
    // Each row received one datagram; nothing left over means no text was split into a second
    // message.
    EXPECT_FALSE(sink.Pending());
}

TEST(Syslog, AMissingSocketIsAnErrorNamingIt) {
    // The folder exists but holds no socket, so the failure is "No such file or directory" for the
    // last part of the path.
    fixtures::TempFolder folder("halcrest-syslog");
    const std::string path = (folder.path() / "no-socket").string();
    try {
        SendSyslogDatagram(path, "x");
        // Reached only if nothing was thrown. It records a failure without throwing, so the
        // handler below does not take it for the expected error.
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot write to the system log at " + path + ": No such file or directory");
    }
}

TEST(Syslog, TheSocketPathComesFromTheEnvironment) {
    const char* kept = std::getenv("HALCREST_SYSLOG_SOCKET");
    // Copied into a string because the pointer from getenv may become invalid once the variable is
    // changed.
    const std::optional<std::string> keep = kept ? std::optional<std::string>(kept) : std::nullopt;
    // Removed first so that the default is tested even where the surrounding environment sets the
    // variable. The second expectation shows that a later change is picked up, so the path is not
    // kept from the first call.
    unsetenv("HALCREST_SYSLOG_SOCKET");
    EXPECT_EQ(SyslogSocketPath(), "/dev/log");
    setenv("HALCREST_SYSLOG_SOCKET", "/tmp/test.sock", 1);
    EXPECT_EQ(SyslogSocketPath(), "/tmp/test.sock");
    // Puts the variable back as it was, set or unset, for later tests in the same process.
    if (keep) setenv("HALCREST_SYSLOG_SOCKET", keep->c_str(), 1);
    else unsetenv("HALCREST_SYSLOG_SOCKET");
}

}  // namespace
}  // namespace platform
