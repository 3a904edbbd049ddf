#pragma once
// One RFC 5424 syslog message (facility user):
//   <PRI>1 TIMESTAMP HOSTNAME APP-NAME PROCID - [halcrest@32473 eventId=".." category=".." source=".."] MSG
// APP-NAME is the source name cut to 48 printable ASCII bytes; the whole name stays in "source".
// Control bytes of every script-given text are written as "#" and three octal digits (as rsyslog
// shows them), so no text can start a line or a field of its own; SD-PARAM values escape '"',
// '\' and ']' with a backslash.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class SyslogSeverity { Error = 3, Warning = 4, Notice = 5, Informational = 6 };

struct SyslogEvent {
    SyslogSeverity severity = SyslogSeverity::Informational;
    std::string source;
    std::uint32_t eventId = 0;
    std::uint16_t category = 0;
    std::string text;
};

std::string FormatSyslogMessage(const SyslogEvent& event, std::chrono::system_clock::time_point when,
                                std::string_view hostName, long processId);

// Control bytes (below 32, and 127) as "#ooo".
std::string EscapeControlBytes(std::string_view text);

}  // namespace platform
